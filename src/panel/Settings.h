#pragma once
// What zsurf remembers between runs, in Qt's settings at the desktop's usual
// place for them (on Linux $XDG_CONFIG_HOME/zsurf/zsurf.conf, by default
// ~/.config/zsurf/zsurf.conf): the formulas drawn, the sessions opened or
// saved last, and the folder each file dialog opened in last. Nothing else:
// the fields and the View options start afresh every time.
//
// The store is read the first time something in it is needed, never at
// start-up, and written whenever what it keeps changes, merged with what
// another zsurf running meanwhile wrote, whole through the checked writer:
// a full disk leaves the file as it was. A store that cannot be read is
// neither read nor written for the rest of the run (a file zsurf cannot make
// sense of stays as it is); one that cannot be written keeps what this run
// adds in memory only. Either way zsurf goes on, and the first problem is
// handed to the reporter, once.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace zsurf {

// Puts the text first in the list, removing it from further down, and cuts
// the list to the limit.
QStringList WithFirst(QStringList list, const QString& text, int limit);

// The settings file's text for these keys ("section/name"), as Qt's reader
// of settings files reads it back; an empty list leaves its key out.
QByteArray SettingsText(const std::map<QString, QStringList>& values);

class Settings {
 public:
  // The formulas drawn without a formula error, most recent first.
  static constexpr int FormulaLimit = 200;
  // The sessions opened or saved, most recent first.
  static constexpr int SessionLimit = 8;
  enum class Folder { Picture, Session };

  explicit Settings(std::function<void(const QString&)> report = {});
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The file the settings live in.
  static QString File();

  const QStringList& Formulas();
  // False when the formula was the most recent already: nothing changed.
  bool RememberFormula(const QString& formula);
  const QStringList& RecentSessions();
  void RememberSession(const QString& absolutePath);
  // Where the dialog opened last; empty when nothing is remembered.
  QString LastFolder(Folder dialog);
  void RememberFolder(Folder dialog, const QString& folder);

 private:
  enum Access { Reading, Writing };
  void Load();
  // Reads the whole store into memory: nothing when all is well or there is
  // no file yet, otherwise why it cannot be read.
  std::optional<QString> Read();
  // Applies the change to the store as it is now and writes it back.
  void Change(const std::function<void()>& change);
  // Gives the store up for the rest of the run; the first problem is reported.
  void GiveUp(Access access, const QString& why);

  std::function<void(const QString&)> report_;
  bool loaded_ = false;
  bool reported_ = false;
  bool usable_ = true;  // false after a problem
  QStringList formulas_, sessions_;
  QString pictureFolder_, sessionFolder_;
};

}  // namespace zsurf
