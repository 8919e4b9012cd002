#pragma once
// A session: what the user explored, kept in a text file (.zsurf). Its first
// line names the format and its version ("zsurf-session 1"); every other
// line is a comment (#), blank, or one command-line option as --help names
// it: "--formula sin(x)", "--alfa 30", "--hidden-lines", "--grid 81". A
// field's text is everything after the one blank that follows its option, so
// that any text the panel shows comes back exactly. Reading and writing need
// no window; the panel and the command line read and write the files.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plot/PanelFieldId.h"
#include "plot/PictureOptions.h"

namespace zsurf {

inline constexpr std::string_view SessionFormat = "zsurf-session";
inline constexpr int SessionVersion = 1;
// The longest line a session may have, in bytes: far more than any field
// needs, and short enough that a file that is not text is caught at once.
inline constexpr std::size_t SessionLineLimit = 4096;

struct Session {
  // The fields' texts the file gives; a field it does not name is empty.
  std::array<std::optional<std::string>, PanelFieldCount> fields;
  // The View options, the start-up's where the file does not name them.
  PictureOptions options;
  bool operator==(const Session&) const = default;
};

// Why a text is no session: the line (from 1) and what is wrong with it.
struct SessionError {
  int line = 0;
  std::string message;
};

struct SessionReading {
  std::optional<Session> session;  // nothing when the text is refused
  SessionError error;              // when it is
};

// A further surface's line: "--with FORMULA" for a surface shown,
// "--with-hidden FORMULA" for one hidden, one line for each surface in their
// order, the formula being everything after the one blank, as a field's text.
inline constexpr std::string_view WithFlag = "with";
inline constexpr std::string_view WithHiddenFlag = "with-hidden";
inline constexpr std::size_t FurtherSurfacesMost = SurfacesMost - 1;
// Why a further surface beyond FurtherSurfacesMost is refused.
std::string TooManySurfacesText();

// Reads a session; a UTF-8 byte order mark before the format's line is
// skipped. A text that does not start with the format's line, a newer
// version, an unknown option or one given twice (but the further surfaces'
// lines), more than FurtherSurfacesMost further surfaces, a malformed value (a number
// field's text that is no number, a grid that is not among the choices, a
// value after an option that takes none), a line longer than SessionLineLimit
// or one with bytes that are not text is refused as a whole.
SessionReading ReadSession(std::string_view text);

// The session of these texts (in PanelField's order) and options: the
// format's line, every field, each option that is not as at start-up, then
// the further surfaces in their order.
// A text may hold no line break.
std::string WriteSession(const std::array<std::string, PanelFieldCount>& fields,
                         const PictureOptions& options);

// A session's texts with the start-up's where it names none.
std::array<std::string, PanelFieldCount> SessionTexts(const Session& session);

}  // namespace zsurf
