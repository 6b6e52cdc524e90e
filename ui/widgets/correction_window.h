// "Korrektion": the small dialog of "&Korrektion...", in which the user
// chooses a file of known marks or types the chosen chain's hand correction.
// It works on a copy of the controller's CorrectionSetting, which the caller
// takes back once the dialog is accepted ("OK", "&Fjern"). The known marks
// are read by the main window, off the GUI thread, and taken into use as
// soon as they are ready; while they are read the dialog says how far, and
// "Annuller" stops the read, the correction left as it was.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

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

  // The main window's read of known marks: begun with a file's path, stopped,
  // and whether one is under way.
  struct KnownMarksReader {
    std::function<void(const std::string& path)> start;
    std::function<void()> stop;
    std::function<bool()> reading;
  };
  void SetKnownMarksReader(KnownMarksReader reader) { reader_ = std::move(reader); }
  // How far the read under way is ("Læser kendte mærker … (1200)").
  void ShowKnownMarksReading(const QString& file, const QString& progress);
  // What corrects has changed, or a read is over: `setting` is what
  // corrects now (the known marks read taken, or as it was when they were
  // refused; a calibration built anew). The hand corrections typed here stay.
  void CorrectionInUse(const CorrectionSetting& setting);

  // "Annuller", Escape and the close button: a read under way is stopped.
  void reject() override;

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
  KnownMarksReader reader_;
  QPushButton* knownButton_ = nullptr;
  QLabel* knownText_ = nullptr;
  QLineEdit* red_ = nullptr;
  QLineEdit* green_ = nullptr;
  QLineEdit* purple_ = nullptr;
};

}  // namespace skerrit
