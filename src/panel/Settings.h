#pragma once
// What zsurf remembers between runs, in Qt's settings at the desktop's usual
// place for them (on Linux $XDG_CONFIG_HOME/zsurf/zsurf.conf, by default
// ~/.config/zsurf/zsurf.conf): the formulas drawn, the sessions opened or
// saved last, and the folder each file dialog opened in last. Nothing else:
// the fields and the View options start afresh every time.
//
// The store is read the first time something in it is needed, never at
// start-up, and written whenever what it keeps changes, merged with what
// another zsurf running meanwhile wrote. A store that cannot be read is
// neither read nor written for the rest of the run (a file zsurf cannot make
// sense of stays as it is); one that cannot be written keeps what this run
// adds in memory only. Either way zsurf goes on, and the first problem is
// handed to the reporter, once.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSettings;

namespace zsurf {

// Puts the text first in the list, removing it from further down, and cuts
// the list to the limit.
QStringList WithFirst(QStringList list, const QString& text, int limit);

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
  // Puts the text first in the list under the key as the store holds it now
  // (another zsurf may have changed it) and writes it back; the list in
  // memory is the result.
  void Remember(const char* key, QStringList& list, const QString& text, int limit);
  // Whether the store met a problem; the first one is reported.
  bool Failed(Access access);

  std::function<void(const QString&)> report_;
  bool loaded_ = false;
  bool reported_ = false;
  std::unique_ptr<QSettings> store_;  // none before loading, or after a problem
  QStringList formulas_, sessions_;
  QString pictureFolder_, sessionFolder_;
};

}  // namespace zsurf
