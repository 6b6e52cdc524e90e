// "Korrektion": the small dialog of "&Korrektion...", in which the user
// chooses a file of known marks or types the chosen chain's hand correction.
// It works on a copy of the controller's CorrectionSetting, which the caller
// takes back once the dialog is accepted ("OK", "&Fjern").
#pragma once

#include <QDialog>
#include <functional>

#include "engine/chain.h"
#include "ui/dialog/correction_setting.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace skerrit {

class CorrectionWindow : public QDialog {
  Q_OBJECT

 public:
  CorrectionWindow(QWidget* parent, const CorrectionSetting& setting, ChainId chain);

  // The setting as the user left it.
  const CorrectionSetting& Setting() const { return setting_; }

  // How "&Kendte mærker..." asks for the file: a file dialog unless a test
  // says otherwise; an empty path gives up.
  void SetFileChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }

  QPushButton* KnownMarksButton() const { return knownButton_; }
  QLabel* KnownMarksText() const { return knownText_; }
  QLineEdit* HandField(Pattern pattern) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ChooseKnownMarks();
  void Accept();
  void Remove();
  void ShowKnownMarks();
  void Warn(const QString& text);

  CorrectionSetting setting_;
  ChainId chain_;
  std::function<QString()> chooser_;
  QPushButton* knownButton_ = nullptr;
  QLabel* knownText_ = nullptr;
  QLineEdit* red_ = nullptr;
  QLineEdit* green_ = nullptr;
  QLineEdit* purple_ = nullptr;
};

}  // namespace skerrit
