// The File menu's sessions: open one (its texts and options, then a drawing
// as Start makes), save the fields and options on show, and reopen one of the
// last few. The last few and the dialogs' folder are remembered between runs.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "panel/ControlPanel.h"
#include "panel/MessageDialog.h"
#include "output/SessionFiles.h"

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
    dialog.setDirectory(DialogFolder(Settings::Folder::Session));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered before the file is read, so the next dialog starts in this folder even if the
    // session turns out to be unreadable.
    settings_.RememberFolder(Settings::Folder::Session, QFileInfo(path).absolutePath());
    OpenSessionReporting(path);
  });
  file.addAction("Save s&ession...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] {
    QFileDialog dialog(Draw3D.get(), "Save session");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({SessionFilter});
    dialog.setDefaultSuffix("zsurf");
    dialog.setDirectory(DialogFolder(Settings::Folder::Session));
    dialog.selectFile("zsurf.zsurf");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    if (const QString error = SaveSession(path); !error.isEmpty()) {
      ShowError(Draw3D.get(), ("Cannot write " + path + ": " + error).toStdString());
      return;
    }
    // Reached after a successful save; a failed one returns above and leaves the remembered folder
    // as it was.
    settings_.RememberFolder(Settings::Folder::Session, QFileInfo(path).absolutePath());
  });
  recentMenu_ = file.addMenu("&Recent sessions");
  // Filled when the menu opens, so that start-up reads no settings.
  recentMenu_->setEnabled(false);
  // Tied to the File menu and not to the submenu, because a disabled submenu cannot be opened and
  // so would not get the chance to fill itself.
  connect(&file, &QMenu::aboutToShow, this, &TControl_Panel::ShowRecentSessions);
}

// A remembered folder may have been deleted or unmounted since; then, as when nothing is
// remembered, the dialog starts in the current directory.
QString TControl_Panel::DialogFolder(Settings::Folder dialog) const {
  const QString folder = settings_.LastFolder(dialog);
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::currentPath();
}

void TControl_Panel::ShowRecentSessions() {
  recentMenu_->clear();
  const QStringList& sessions = RecentSessions();
  recentMenu_->setEnabled(!sessions.isEmpty());
  int place = 0;
  for (const QString& path : sessions) {
    ++place;
    // The number doubles as the keyboard shortcut: a first entry /data/wave.zsurf reads "&1
    // wave.zsurf". The file name is filled in last, so a "%1" inside it is not taken for a
    // placeholder.
    const QString text = QString("&%1 %2").arg(place).arg(QFileInfo(path).fileName());
    // The path is captured by copy, since opening a session changes the list that the loop's
    // reference points into.
    QAction* item =
        recentMenu_->addAction(text, this, [this, path] { OpenSessionReporting(path); });
    item->setToolTip(path);
  }
}

// Stores the absolute path, so that the entry still finds its file when a later run starts in
// another directory.
void TControl_Panel::RememberSession(const QString& path) {
  settings_.RememberSession(QFileInfo(path).absoluteFilePath());
  ShowRecentSessions();
}

// Returns an empty string on success, otherwise why the file could not be read. Reading comes
// before anything is changed, so a refused file leaves the fields, the options and a running play
// as they were. The texts and options must all be in place before Plocha is called.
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

// Returns an empty string on success, otherwise the reason. The text is built in memory and read
// back with ReadSession first, so fields that would not load again are refused before the file at
// path is touched.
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
  // A failed write does not enter the recent sessions, which would otherwise offer a file that may
  // not exist.
  if (error.isEmpty()) RememberSession(path);
  return error;
}

}  // namespace zsurf
