// The main dialog's window: dialog template 102 built with Qt Widgets and the
// status line below it, the binding through which the controller CFixDlg
// reads and shows its texts, and the routing of focus losses and clicks to
// the controller.
#pragma once

#include <QDialog>
#include <deque>
#include <map>

#include "engine/pattern.h"
#include "ui/dialog_binding.h"
#include "ui/fix_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace skerrit {

class FixDialogWindow : public QDialog, public DialogBinding {
  Q_OBJECT

 public:
  explicit FixDialogWindow(QWidget* parent = nullptr);

  bool ReadFields(CFixDlg& dialog) override;
  void ShowFields(const CFixDlg& dialog) override;
  void Warn(std::string_view text) override;
  void Focus(ControlId control) override;
  void EnableWgs84(bool on) override;

  CFixDlg& Controller() { return controller_; }
  QWidget* Control(ControlId control) const;

  // The help file: beside the executable, with its name and ".html".
  static QString HelpFilePath();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

 private:
  void BuildTemplate();
  QLineEdit* AddEdit(ControlId control, int x, int y, bool readOnly);
  QPushButton* AddButton(ControlId control, const char* text, int x, int y);
  void AddLabel(const QString& text, int x, int y, int width, int height);
  void AddMark(Pattern pattern, int x, int y);

  void FieldLeft(ControlId control);
  void RunQueuedFieldTest();
  void RunFieldTest(ControlId control);
  void ButtonClicked(ControlId control);
  void RunCommand(ControlId control);

  int ShowBox(const QString& text);
  void OpenAbout();
  void ShowContextMenu(const QPoint& position);
  void OpenHelp();
#ifdef Q_OS_WIN
  void AppendAboutToSystemMenu();
#endif

  CFixDlg controller_;
  std::map<ControlId, QWidget*> controls_;
  QComboBox* chain_ = nullptr;
  QPushButton* wgs84_ = nullptr;
  QLabel* status_ = nullptr;

  // Fields left by the user whose test has not run yet, oldest first.
  std::deque<ControlId> pendingFieldTests_;
  int exchangeDepth_ = 0;      // a read or a show is under way
  int boxDepth_ = 0;           // a box of this dialog is open
  int programFocusDepth_ = 0;  // the controller is moving the focus
  int boxesShown_ = 0;         // boxes opened so far, to see whether a test answered with one
};

}  // namespace skerrit
