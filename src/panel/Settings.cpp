#include "panel/Settings.h"

#include <QSettings>
#include <QVariant>
#include <utility>

namespace zsurf {

namespace {

constexpr char Organization[] = "zsurf";
constexpr char Application[] = "zsurf";
constexpr char FormulasKey[] = "recent/formulas";
constexpr char SessionsKey[] = "recent/sessions";

const char* FolderKey(Settings::Folder dialog) {
  return dialog == Settings::Folder::Picture ? "folders/picture" : "folders/session";
}

std::unique_ptr<QSettings> OpenStore() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Organization,
                                     Application);
}

// A list as the store holds it, kept to the rules however the file was
// edited: no empty entries, no duplicates, no more than the limit.
QStringList ListAt(const QSettings& store, const char* key, int limit) {
  QStringList list = store.value(key).toStringList();
  list.removeAll(QString());
  list.removeDuplicates();
  if (list.size() > limit) list.resize(limit);
  return list;
}

}  // namespace

QStringList WithFirst(QStringList list, const QString& text, int limit) {
  list.removeAll(text);
  list.prepend(text);
  if (list.size() > limit) list.resize(limit);
  return list;
}

Settings::Settings(std::function<void(const QString&)> report) : report_(std::move(report)) {}

Settings::~Settings() = default;

QString Settings::File() {
  return OpenStore()->fileName();
}

void Settings::Load() {
  if (loaded_) return;
  loaded_ = true;
  store_ = OpenStore();
  if (Failed(Reading)) return;
  formulas_ = ListAt(*store_, FormulasKey, FormulaLimit);
  sessions_ = ListAt(*store_, SessionsKey, SessionLimit);
  pictureFolder_ = store_->value(FolderKey(Folder::Picture)).toString();
  sessionFolder_ = store_->value(FolderKey(Folder::Session)).toString();
}

// After a problem the store is given up for the rest of the run: a file that
// could not be read is never written over, and one that could not be written
// is not tried at every change.
bool Settings::Failed(Access access) {
  const QSettings::Status status = store_->status();
  if (status == QSettings::NoError) return false;
  const QString file = store_->fileName();
  store_.reset();
  if (reported_ || !report_) return true;
  reported_ = true;
  const QString why = status == QSettings::FormatError ? "not a settings file" : "no access";
  report_(access == Reading
              ? QString("Settings not read from %1 (%2): nothing is remembered from earlier runs.")
                    .arg(file, why)
              : QString("Settings not saved in %1 (%2): what zsurf remembers now lasts until it "
                        "ends.")
                    .arg(file, why));
  return true;
}

void Settings::Remember(const char* key, QStringList& list, const QString& text, int limit) {
  if (store_) {
    store_->sync();  // takes in what another zsurf wrote meanwhile
    if (!Failed(Writing)) list = ListAt(*store_, key, limit);
  }
  list = WithFirst(std::move(list), text, limit);
  if (store_) {
    store_->setValue(key, list);
    store_->sync();
    Failed(Writing);
  }
}

const QStringList& Settings::Formulas() {
  Load();
  return formulas_;
}

bool Settings::RememberFormula(const QString& formula) {
  Load();
  if (formula.isEmpty() || (!formulas_.isEmpty() && formulas_.front() == formula)) return false;
  Remember(FormulasKey, formulas_, formula, FormulaLimit);
  return true;
}

const QStringList& Settings::RecentSessions() {
  Load();
  return sessions_;
}

void Settings::RememberSession(const QString& absolutePath) {
  Load();
  Remember(SessionsKey, sessions_, absolutePath, SessionLimit);
}

QString Settings::LastFolder(Folder dialog) {
  Load();
  return dialog == Folder::Picture ? pictureFolder_ : sessionFolder_;
}

void Settings::RememberFolder(Folder dialog, const QString& folder) {
  Load();
  QString& kept = dialog == Folder::Picture ? pictureFolder_ : sessionFolder_;
  if (kept == folder) return;
  kept = folder;
  if (store_) {
    store_->setValue(FolderKey(dialog), folder);
    store_->sync();
    Failed(Writing);
  }
}

}  // namespace zsurf
