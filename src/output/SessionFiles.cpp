/*
 * Reads a session file under a size limit and has ReadSession parse it, any failure returned as
 * text that starts with the path; writing goes to WriteWholeFile.
 */
#include "output/SessionFiles.h"

#include <QFile>

#include "output/CheckedFile.h"

namespace zsurf {

SessionFileReading ReadSessionFile(const QString& path) {
  SessionFileReading reading;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reading.error = path + ": " + file.errorString();
    return reading;
  }
  if (file.size() > SessionFileLimit) {
    reading.error = path + ": not a zsurf session (too big)";
    return reading;
  }
  // The size asked above can be out of date, or zero for a pipe, so the read is bounded too: the
  // extra byte tells a file at the limit from a longer one.
  const QByteArray bytes = file.read(SessionFileLimit + 1);
  if (bytes.size() > SessionFileLimit) {
    reading.error = path + ": not a zsurf session (too big)";
    return reading;
  }
  const SessionReading session = ReadSession(std::string_view(bytes.constData(), bytes.size()));
  if (!session.session) {
    reading.error = QString("%1:%2: %3")
                        .arg(path)
                        .arg(session.error.line)
                        .arg(QString::fromStdString(session.error.message));
    return reading;
  }
  reading.session = session.session;
  return reading;
}

QString WriteSessionFile(const QString& path, const std::string& text) {
  return WriteWholeFile(path, text);
}

}  // namespace zsurf
