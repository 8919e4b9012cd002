// The File menu's sessions: open one (its texts and options, then a drawing
// as Start makes), save the fields and options on show, and reopen one of the
// last few.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "panel/ControlPanel.h"
#include "panel/MessageDialog.h"
#include "panel/SessionFiles.h"

namespace zsurf {

namespace {

constexpr char SessionFilter[] = "zsurf sessions (*.zsurf)";

}  // namespace

void TControl_Panel::BuildSessionMenu(QMenu& file) {
  file.addAction("&Open session...", QKeySequence::Open, this, [this] {
    QFileDialog dialog(Draw3D.get(), "Open session");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({SessionFilter, "All files (*)"});
    dialog.setDirectory(sessionFolder_.isEmpty() ? QDir::currentPath() : sessionFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    sessionFolder_ = QFileInfo(path).absolutePath();
    OpenSessionReporting(path);
  });
  file.addAction("Save s&ession...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] {
    QFileDialog dialog(Draw3D.get(), "Save session");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({SessionFilter});
    dialog.setDefaultSuffix("zsurf");
    dialog.setDirectory(sessionFolder_.isEmpty() ? QDir::currentPath() : sessionFolder_);
    dialog.selectFile("zsurf.zsurf");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    if (const QString error = SaveSession(path); !error.isEmpty()) {
      ShowError(Draw3D.get(), ("Cannot write " + path + ": " + error).toStdString());
      return;
    }
    sessionFolder_ = QFileInfo(path).absolutePath();
  });
  recentMenu_ = file.addMenu("&Recent sessions");
  ShowRecentSessions();
}

void TControl_Panel::ShowRecentSessions() {
  recentMenu_->clear();
  recentMenu_->setEnabled(!recentSessions_.isEmpty());
  int place = 0;
  for (const QString& path : recentSessions_) {
    ++place;
    const QString text = QString("&%1 %2").arg(place).arg(QFileInfo(path).fileName());
    QAction* item =
        recentMenu_->addAction(text, this, [this, path] { OpenSessionReporting(path); });
    item->setToolTip(path);
  }
}

void TControl_Panel::RememberSession(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recentSessions_.removeAll(absolute);
  recentSessions_.prepend(absolute);
  while (recentSessions_.size() > RecentSessionCount) recentSessions_.removeLast();
  ShowRecentSessions();
}

QString TControl_Panel::OpenSession(const QString& path) {
  const SessionFileReading reading = ReadSessionFile(path);
  if (!reading.session) return reading.error;
  StopPlay();
  const std::array<std::string, PanelFieldCount> texts = SessionTexts(*reading.session);
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    SetFieldText(field.field, QString::fromStdString(texts[IndexOf(field.field)]));
  }
  SetOptions(reading.session->options);
  RememberSession(path);
  // The texts are the program's, not typing: the upper y stays as read.
  upperYPending_ = false;
  pendingChange_ = Change::Session;
  Plocha();
  return {};
}

void TControl_Panel::OpenSessionReporting(const QString& path) {
  if (const QString error = OpenSession(path); !error.isEmpty()) {
    ShowError(Draw3D.get(), error.toStdString());
  }
}

QString TControl_Panel::SaveSession(const QString& path) {
  std::array<std::string, PanelFieldCount> texts;
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    texts[IndexOf(field.field)] = FieldText(field.field).toStdString();
  }
  // A field that Start would refuse would make a session that is refused.
  const std::string text = WriteSession(texts, options_);
  if (const SessionReading check = ReadSession(text); !check.session) {
    return QString::fromStdString(check.error.message);
  }
  const QString error = WriteSessionFile(path, text);
  if (error.isEmpty()) RememberSession(path);
  return error;
}

}  // namespace zsurf
