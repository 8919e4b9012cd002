#include "panel/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QVariant>
#include <cctype>
#include <map>
#include <utility>

#include "output/CheckedFile.h"

namespace zsurf {

namespace {

constexpr char Organization[] = "zsurf";
constexpr char Application[] = "zsurf";
constexpr char FormulasKey[] = "recent/formulas";
constexpr char SessionsKey[] = "recent/sessions";

const char* FolderKey(Settings::Folder dialog) {
  return dialog == Settings::Folder::Picture ? "folders/picture" : "folders/session";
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

// Whether the bytes read as a settings file: UTF-8 text whose every line is
// blank, a comment, a [section] or a key=value. Qt's reader takes nearly
// anything, so a file that is something else entirely would otherwise be
// read as empty and then written over.
bool LooksLikeSettings(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(bytes);
  if (decoder.hasError() || text.contains(QChar(0))) return false;
  for (const QString& raw : text.split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') ? !line.endsWith(']') : line.indexOf('=') <= 0) return false;
  }
  return true;
}

// A value as Qt's reader of settings files reads it back: as it is where
// that is plain, otherwise in quotes, with backslash escapes; a leading @
// doubled, since @ starts a typed value.
QByteArray ValueText(const QString& value) {
  static const QRegularExpression plain(
      QStringLiteral("^[^@\\s\"\\\\;,=#\\x00-\\x1f\\x7f]"
                     "([^\"\\\\;,=#\\x00-\\x1f\\x7f]*[^\\s\"\\\\;,=#\\x00-\\x1f\\x7f])?$"));
  if (plain.match(value).hasMatch()) return value.toUtf8();
  QByteArray text = "\"";
  if (value.startsWith('@')) text += '@';
  const QByteArray utf8 = value.toUtf8();
  bool hexNext = false;  // a hex escape goes on through the hex digits after it
  for (const char c : utf8) {
    const bool hexDigit = std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (c == '\\' || c == '"') {
      text += '\\';
      text += c;
    } else if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7f) || (hexNext && hexDigit)) {
      text += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16);
      hexNext = true;
      continue;
    } else {
      text += c;
    }
    hexNext = false;
  }
  return text + '"';
}

}  // namespace

QStringList WithFirst(QStringList list, const QString& text, int limit) {
  list.removeAll(text);
  list.prepend(text);
  if (list.size() > limit) list.resize(limit);
  return list;
}

QByteArray SettingsText(const std::map<QString, QStringList>& values) {
  std::map<QString, QByteArray> sections;
  for (const auto& [key, list] : values) {
    if (list.isEmpty()) continue;
    const qsizetype slash = key.indexOf('/');
    const QString section = slash < 0 ? QStringLiteral("General") : key.left(slash);
    QByteArray line = key.mid(slash + 1).toUtf8() + '=';
    for (qsizetype n = 0; n < list.size(); ++n) line += (n ? ", " : "") + ValueText(list[n]);
    sections[section] += line + '\n';
  }
  QByteArray text;
  for (const auto& [section, lines] : sections) {
    if (!text.isEmpty()) text += '\n';
    text += '[' + section.toUtf8() + "]\n" + lines;
  }
  return text;
}

Settings::Settings(std::function<void(const QString&)> report) : report_(std::move(report)) {}

Settings::~Settings() = default;

QString Settings::File() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, Organization, Application)
      .fileName();
}

std::optional<QString> Settings::Read() {
  const QString file = File();
  const QFileInfo info(file);
  if (!info.exists()) {
    formulas_.clear();
    sessions_.clear();
    pictureFolder_.clear();
    sessionFolder_.clear();
    return std::nullopt;
  }
  QFile bytes(file);
  if (info.isDir() || !bytes.open(QIODevice::ReadOnly)) return QStringLiteral("no access");
  if (!LooksLikeSettings(bytes.readAll())) return QStringLiteral("not a settings file");
  const QSettings store(file, QSettings::IniFormat);
  if (store.status() == QSettings::FormatError) return QStringLiteral("not a settings file");
  if (store.status() != QSettings::NoError) return QStringLiteral("no access");
  formulas_ = ListAt(store, FormulasKey, FormulaLimit);
  sessions_ = ListAt(store, SessionsKey, SessionLimit);
  pictureFolder_ = store.value(FolderKey(Folder::Picture)).toString();
  sessionFolder_ = store.value(FolderKey(Folder::Session)).toString();
  return std::nullopt;
}

void Settings::Load() {
  if (loaded_) return;
  loaded_ = true;
  if (const std::optional<QString> why = Read()) GiveUp(Reading, *why);
}

void Settings::GiveUp(Access access, const QString& why) {
  usable_ = false;
  if (reported_ || !report_) return;
  reported_ = true;
  const QString file = File();
  report_(access == Reading
              ? QString("Settings not read from %1 (%2): nothing is remembered from earlier runs.")
                    .arg(file, why)
              : QString("Settings not saved in %1 (%2): what zsurf remembers now lasts until it "
                        "ends.")
                    .arg(file, why));
}

// Takes in what another zsurf wrote meanwhile, lets the change apply to it
// and writes the whole store back. After a problem the store is given up
// for the rest of the run: a file that could not be read is never written
// over, and one that could not be written is not tried at every change.
void Settings::Change(const std::function<void()>& change) {
  if (usable_) {
    const QStringList formulas = formulas_, sessions = sessions_;
    const QString picture = pictureFolder_, session = sessionFolder_;
    if (const std::optional<QString> why = Read()) {
      formulas_ = formulas;
      sessions_ = sessions;
      pictureFolder_ = picture;
      sessionFolder_ = session;
      GiveUp(Reading, *why);
    }
  }
  change();
  if (!usable_) return;
  const std::map<QString, QStringList> values{
      {FormulasKey, formulas_},
      {SessionsKey, sessions_},
      {FolderKey(Folder::Picture),
       pictureFolder_.isEmpty() ? QStringList{} : QStringList{pictureFolder_}},
      {FolderKey(Folder::Session),
       sessionFolder_.isEmpty() ? QStringList{} : QStringList{sessionFolder_}},
  };
  const QString file = File();
  QDir().mkpath(QFileInfo(file).path());
  if (const QString why = WriteWholeFile(file, SettingsText(values).toStdString()); !why.isEmpty())
    GiveUp(Writing, why);
}

const QStringList& Settings::Formulas() {
  Load();
  return formulas_;
}

bool Settings::RememberFormula(const QString& formula) {
  Load();
  if (formula.isEmpty() || (!formulas_.isEmpty() && formulas_.front() == formula)) return false;
  Change([&] { formulas_ = WithFirst(std::move(formulas_), formula, FormulaLimit); });
  return true;
}

const QStringList& Settings::RecentSessions() {
  Load();
  return sessions_;
}

void Settings::RememberSession(const QString& absolutePath) {
  Load();
  Change([&] { sessions_ = WithFirst(std::move(sessions_), absolutePath, SessionLimit); });
}

QString Settings::LastFolder(Folder dialog) {
  Load();
  return dialog == Folder::Picture ? pictureFolder_ : sessionFolder_;
}

void Settings::RememberFolder(Folder dialog, const QString& folder) {
  Load();
  if ((dialog == Folder::Picture ? pictureFolder_ : sessionFolder_) == folder) return;
  Change([&] { (dialog == Folder::Picture ? pictureFolder_ : sessionFolder_) = folder; });
}

}  // namespace zsurf
