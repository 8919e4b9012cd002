/*
 * Turns session text into a Session and back again. ReadSession takes the text one line at a time:
 * a line is checked for length and encoding, the first must name the format, and each later option
 * is looked up first among the further surfaces, then the panel fields, the switches, the counts
 * and the z scale. The first fault ends the reading through Refused, so a caller gets a whole
 * session or none. WriteSession walks the same option tables, so a row added there is both written
 * and read. Field values stay text throughout; SessionTexts fills in the defaults afterwards.
 */
#include "plot/Session.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

#include "plot/OptionTable.h"
#include "plot/PanelFields.h"
#include "plot/ZScale.h"

namespace zsurf {

namespace {

// Leaves the reading's session empty, which is how a caller tells a refusal from a success.
SessionReading Refused(int line, std::string message) {
  SessionReading reading;
  reading.error = {line, std::move(message)};
  return reading;
}

// Whether the bytes are UTF-8 text without control characters but the tab.
bool IsText(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
      ++i;
      continue;
    }
    int length = 0;
    // The smallest code point that needs this many bytes. A longer form than necessary is refused
    // by it: the bytes C0 80 decode to 0, which is below 0x80.
    unsigned int least = 0;
    if ((byte & 0xe0) == 0xc0) {
      length = 2;
      least = 0x80;
    } else if ((byte & 0xf0) == 0xe0) {
      length = 3;
      least = 0x800;
    } else if ((byte & 0xf8) == 0xf0) {
      length = 4;
      least = 0x10000;
    } else {
      return false;
    }
    // A sequence cut off by the end of the line is refused here, before the loop below would read
    // past it.
    if (i + length > line.size()) return false;
    // Keeps the lead byte's payload bits: 0x7f >> 2 is 0x1f for two bytes, 0x0f for three, 0x07
    // for four. Each continuation byte then adds six bits.
    unsigned int code = byte & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(line[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = code << 6 | (next & 0x3f);
    }
    // Besides overlong forms, this refuses codes past Unicode's last and the surrogates, which
    // UTF-8 may not encode.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

// These bytes are valid UTF-8, so IsText would let them pass, but Version would then not find the
// format's name at the start of the line.
constexpr std::string_view ByteOrderMark = "\xef\xbb\xbf";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text must be the number: " 81 " gives 81, while "81x", "+81", an empty text
// and a value too big for an int give nothing.
std::optional<int> Integer(std::string_view text) {
  text = Trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The format's line: "zsurf-session N". The version, or nothing when the
// line is not the format's. A version too big for an int is still a version,
// a newer one than any this zsurf reads: it comes back as the int's largest.
std::optional<int> Version(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with(SessionFormat)) return std::nullopt;
  line.remove_prefix(SessionFormat.size());
  if (line.empty() || !IsBlank(line.front())) return std::nullopt;
  line = Trimmed(line);
  int version = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), version);
  // On overflow from_chars still moves its end past all the digits, so this test for trailing text
  // holds for huge versions too and has to come before the one for the range.
  if (line.empty() || end != line.data() + line.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    if (line.front() == '-') return std::nullopt;
    return std::numeric_limits<int>::max();
  }
  if (error != std::errc() || version < 1) return std::nullopt;
  return version;
}

// What a version number reads as in a message: its digits as the file gives them.
std::string VersionText(std::string_view line) {
  line = Trimmed(line);
  line.remove_prefix(SessionFormat.size());
  return std::string(Trimmed(line));
}

}  // namespace

SessionReading ReadSession(std::string_view text) {
  Session session;
  std::set<std::string, std::less<>> seen;
  int number = 0;
  // The second condition runs the loop once for an empty text, so that it is refused for its
  // missing first line instead of passing as an empty session.
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line break left, the rest of the text is the last line. A break at the very end
    // starts no further line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Editors on some systems start a UTF-8 file with a byte order mark.
    if (number == 1 && line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
    if (line.size() > SessionLineLimit) {
      return Refused(number,
                     "the line is longer than " + std::to_string(SessionLineLimit) + " bytes");
    }
    // Done before any message quotes the line, so that the quoted parts are valid text.
    if (!IsText(line)) {
      return Refused(number, number == 1 ? "not a zsurf session (not text)"
                                         : "the line holds bytes that are not text");
    }
    if (number == 1) {
      const std::optional<int> version = Version(line);
      if (!version) {
        return Refused(1, "not a zsurf session (the first line is not \"" +
                              std::string(SessionFormat) + " " + std::to_string(SessionVersion) +
                              "\")");
      }
      if (*version > SessionVersion) {
        return Refused(1, "a session of a newer zsurf (format " + VersionText(line) +
                              "; this one reads format " + std::to_string(SessionVersion) + ")");
      }
      continue;
    }
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    // Tests the untrimmed line: a comment may be indented, an option may not.
    if (!line.starts_with("--")) {
      return Refused(number, "\"" + std::string(content) + "\" is not an option");
    }
    // The option's name runs to the first blank; a field's text is what
    // follows that one blank, exactly.
    std::string_view rest = line.substr(2);
    // npos is the largest size_t, so the minimum is the first blank of either kind, or npos when
    // there is neither.
    const std::size_t blank = std::min(rest.find(' '), rest.find('\t'));
    const std::string_view name = rest.substr(0, blank);
    // "--formula" has no value, but "--formula " has an empty one. WriteSession writes an empty
    // field the second way, so the two must stay distinct.
    const std::optional<std::string_view> value =
        blank == std::string_view::npos ? std::nullopt
                                        : std::optional<std::string_view>(rest.substr(blank + 1));
    const std::string option = "--" + std::string(name);
    // A further surface's line comes once for each surface, in their order.
    if (name == WithFlag || name == WithHiddenFlag) {
      if (!value) return Refused(number, option + " needs a value");
      if (session.options.Further.size() >= FurtherSurfacesMost) {
        return Refused(number, option + ": " + TooManySurfacesText());
      }
      session.options.Further.push_back({std::string(*value), name == WithFlag});
      continue;
    }
    if (!seen.insert(std::string(name)).second) {
      return Refused(number, option + " is given more than once");
    }
    const auto field =
        std::find_if(PanelFieldInfos.begin(), PanelFieldInfos.end(),
                     [&](const PanelFieldInfo& info) { return name == info.option; });
    if (field != PanelFieldInfos.end()) {
      if (!value) return Refused(number, option + " needs a value");
      // The number is read only to check it; the text itself is stored, so "1.50" does not come
      // back as "1.5".
      if (field->IsNumber()) {
        const FieldReading reading = ReadFieldNumber(*value);
        if (reading.outOfRange) {
          return Refused(number, option + ": " + std::string(Trimmed(*value)) + " is out of range");
        }
        if (!reading.value) {
          return Refused(number, option + ": \"" + std::string(*value) + "\" is not a number");
        }
      }
      session.fields[IndexOf(field->field)] = std::string(*value);
      continue;
    }
    const auto switchRow = std::find_if(std::begin(SwitchOptions), std::end(SwitchOptions),
                                        [&](const SwitchOption& row) { return name == row.flag; });
    if (switchRow != std::end(SwitchOptions)) {
      // Blanks after the flag are tolerated; any other text is refused.
      if (value && !Trimmed(*value).empty()) {
        return Refused(number, option + " takes no value");
      }
      // Some flags name the off state, so giving one stores false when flagTurnsOff is set and
      // true otherwise.
      session.options.*switchRow->member = !switchRow->flagTurnsOff;
      continue;
    }
    const auto countRow = std::find_if(std::begin(CountOptions), std::end(CountOptions),
                                       [&](const CountOption& row) { return name == row.flag; });
    if (countRow != std::end(CountOptions)) {
      // As on the command line: a switched count may be left out, and takes
      // any count in its range; the flag turns its switch on.
      const bool alone = !value || Trimmed(*value).empty();
      // A switched count without a value takes its row's aloneCount; an unswitched one without a
      // value ends up as nothing and is refused below, as is a value that is no whole number.
      const std::optional<int> count = alone && countRow->Switched()
                                           ? std::optional<int>(countRow->aloneCount)
                                       : value ? Integer(*value)
                                               : std::nullopt;
      if (!count || !countRow->Accepts(*count)) {
        return Refused(number, option + ": \"" + std::string(value.value_or("")) + "\" is not " +
                                   countRow->AcceptedText());
      }
      session.options.*countRow->member = *count;
      if (countRow->Switched()) session.options.*countRow->switchMember = true;
      continue;
    }
    if (name == ZScaleFlag) {
      const std::optional<ZScaleChoice> choice = value ? ReadZScale(*value) : std::nullopt;
      if (!choice) {
        return Refused(number, option + ": \"" + std::string(value.value_or("")) +
                                   "\" is neither a positive number nor fit");
      }
      session.options.ZScale = *choice;
      continue;
    }
    return Refused(number, "unknown option " + option);
  }
  // Reached only after the first line was accepted and no later line was refused.
  SessionReading reading;
  reading.session = std::move(session);
  return reading;
}

std::string WriteSession(const std::array<std::string, PanelFieldCount>& fields,
                         const PictureOptions& options) {
  std::string text = std::string(SessionFormat) + " " + std::to_string(SessionVersion) + "\n";
  // Fields are written even when they equal their defaults, so a saved session does not change if
  // a default text does.
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    text += "--" + std::string(field.option) + " " + fields[IndexOf(field.field)] + "\n";
  }
  const PictureOptions startUp;
  for (const SwitchOption& row : SwitchOptions) {
    // A switch's line carries no value, so it reads back correctly only while the row's
    // flagTurnsOff equals the start-up value of its member.
    if (options.*row.member != startUp.*row.member) text += "--" + std::string(row.flag) + "\n";
  }
  for (const CountOption& row : CountOptions) {
    // A switched count is written while its switch is on, and then always.
    if (row.Switched() ? options.*row.switchMember : options.*row.member != startUp.*row.member) {
      text += "--" + std::string(row.flag) + " " + std::to_string(options.*row.member) + "\n";
    }
  }
  if (options.ZScale != startUp.ZScale) {
    text += "--" + std::string(ZScaleFlag) + " " + ZScaleText(options.ZScale) + "\n";
  }
  for (const FurtherSurface& surface : options.Further) {
    text += "--" + std::string(surface.Shown ? WithFlag : WithHiddenFlag) + " " + surface.Formula +
            "\n";
  }
  return text;
}

std::string TooManySurfacesText() {
  return "at most " + std::to_string(FurtherSurfacesMost) + " further surfaces (" +
         std::to_string(SurfacesMost) + " in all)";
}

std::array<std::string, PanelFieldCount> SessionTexts(const Session& session) {
  std::array<std::string, PanelFieldCount> texts;
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    // Only a field the file does not name takes the default; one given with an empty text stays
    // empty.
    texts[IndexOf(field.field)] = session.fields[IndexOf(field.field)].value_or(field.defaultText);
  }
  return texts;
}

}  // namespace zsurf
