#pragma once
// Session files on disk, for the File menu and the command line: read whole
// or refused with the file and line named, written whole or not at all.

#include <QString>
#include <optional>

#include "plot/Session.h"

namespace zsurf {

// A session file bigger than this is refused unread.
inline constexpr qint64 SessionFileLimit = 1 << 20;

struct SessionFileReading {
  std::optional<Session> session;
  QString error;  // "FILE:LINE: what is wrong", or "FILE: why it cannot be read"
};

SessionFileReading ReadSessionFile(const QString& path);

// Writes the text through the checked writer: a failed write leaves the
// file as it was. Empty, or why it could not be written.
QString WriteSessionFile(const QString& path, const std::string& text);

}  // namespace zsurf
