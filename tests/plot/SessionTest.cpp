// Sessions without any window: what is written is read back exactly, and a
// text that is not a whole, valid session is refused at its line.

#include <gtest/gtest.h>

#include "plot/OptionTable.h"
#include "plot/Session.h"

namespace zsurf {
namespace {

// Checks the session format from both sides: panel texts and picture options go through
// WriteSession and ReadSession and must come back equal, and hand-written text must be accepted or
// refused as the tables say. A SessionReading carries the session on success, or an error with its
// line and message. SessionTexts turns a session back into one text per panel field, which the
// tests compare with the array built here from the fields' default texts. The tests share no
// state, and the table-driven ones name the failing case through SCOPED_TRACE.
std::array<std::string, PanelFieldCount> StartUpTexts() {
  std::array<std::string, PanelFieldCount> texts;
  // Each text goes to the slot IndexOf gives its field, so the order of PanelFieldInfos does not
  // matter.
  for (const PanelFieldInfo& field : PanelFieldInfos)
    texts[IndexOf(field.field)] = field.defaultText;
  return texts;
}

TEST(Session, WhatIsWrittenIsReadBackExactly) {
  PictureOptions everything;
  everything.HiddenLines = everything.Colour = everything.Box = everything.Surface = true;
  everything.Gaps = true;
  everything.Mesh = false;
  // The count has to be one that --grid accepts, or reading would fail: 100, for instance, is
  // refused in RefusedAtItsLine.
  everything.GridLines = 801;
  const struct {
    const char* name;
    // Only the fields that differ from the start-up texts are listed; the loop lays them over a
    // fresh StartUpTexts().
    std::vector<std::pair<PanelField, std::string>> texts;
    PictureOptions options;
  } cases[] = {
      {"start-up", {}, {}},
      {"every option", {}, everything},
      {"texts as typed",
       {{PanelField::Formula, "  sin(x) * cos(y) # not a comment  "},
        {PanelField::Alfa, " 120,5 "},
        {PanelField::Y2, "1.2345e-7"},
        {PanelField::TEnd, "-3"},
        {PanelField::K, "  7 "}},
       {}},
      {"empty formula", {{PanelField::Formula, ""}}, {}},
      {"non-ASCII formula", {{PanelField::Formula, "x·y – ž"}}, {}},
      {"level lines", {}, {.Levels = true}},
      {"level lines, a count beyond the menu's", {}, {.Levels = true, .LevelCount = 33}},
      {"further surfaces, shown and hidden, in order",
       {},
       {.Box = true,
        .Further = {{"x*y", true}, {"1", false}, {"  sin(x) # kept ", true}, {"", true}}}},
      {"as many further surfaces as there may be",
       {},
       {.Further = std::vector<FurtherSurface>(7, {"x", false}), .Intersections = false}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Built anew for each case, so that one case's texts cannot leak into the next.
    std::array<std::string, PanelFieldCount> texts = StartUpTexts();
    for (const auto& [field, text] : test.texts) texts[IndexOf(field)] = text;
    const std::string written = WriteSession(texts, test.options);
    const SessionReading reading = ReadSession(written);
    // ASSERT rather than EXPECT, because the lines below dereference the session. A failure here
    // ends the whole test, so later cases do not run.
    ASSERT_TRUE(reading.session) << reading.error.line << ": " << reading.error.message;
    // Texts are compared, not numbers: " 120,5 " must keep its blanks and its decimal comma.
    EXPECT_EQ(SessionTexts(*reading.session), texts);
    EXPECT_EQ(reading.session->options, test.options);
    // Windows line ends read the same.
    std::string crlf;
    // Only the line feed is widened, "a\nb" becoming "a\r\nb". Other bytes are copied one by one,
    // which leaves the multi-byte characters of the non-ASCII formula whole.
    for (char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(ReadSession(crlf).session);
    // A carriage return left at the end of a value would show up here as a differing text.
    EXPECT_EQ(SessionTexts(*ReadSession(crlf).session), texts);
  }
}

TEST(Session, CommentsBlanksAndLeftOutLines) {
  // The last line has no line end on purpose: --grid 161 must still be read.
  const SessionReading reading = ReadSession(
      "zsurf-session 1\n"
      "# a saddle\n"
      "\n"
      "   # indented comment\n"
      "--formula x^2-y^2\n"
      "--box\n"
      "--grid 161");
  ASSERT_TRUE(reading.session) << reading.error.message;
  const std::array<std::string, PanelFieldCount> texts = SessionTexts(*reading.session);
  EXPECT_EQ(texts[IndexOf(PanelField::Formula)], "x^2-y^2");
  // The text has no --alfa line, so SessionTexts supplies the start-up text.
  EXPECT_EQ(texts[IndexOf(PanelField::Alfa)], "30");
  PictureOptions options;
  options.Box = true;
  options.GridLines = 161;
  // Whole options are compared, so an option the text does not name must have kept its default.
  EXPECT_EQ(reading.session->options, options);
  // The session itself leaves the field empty, which keeps a left-out line distinct from one that
  // gives the default; the fallback appears only in SessionTexts.
  EXPECT_FALSE(reading.session->fields[IndexOf(PanelField::Alfa)]);
}

// A further surface's line may come anywhere among the others; the order of
// those lines alone is the surfaces' order.
TEST(Session, FurtherSurfacesComeInTheirLinesOrder) {
  const SessionReading reading = ReadSession(
      "zsurf-session 1\n"
      "--with x+y\n"
      "--box\n"
      "--with-hidden  2\n"
      "--formula x\n"
      "--with\tcos(x)\n");
  ASSERT_TRUE(reading.session) << reading.error.message;
  // One blank or tab ends the option's name and the rest is formula: the second blank of
  // "--with-hidden  2" stays, giving " 2", while the tab before cos(x) is dropped.
  EXPECT_EQ(reading.session->options.Further,
            (std::vector<FurtherSurface>{{"x+y", true}, {" 2", false}, {"cos(x)", true}}));
  EXPECT_TRUE(reading.session->options.Box);
}

TEST(Session, FormatLinesAccepted) {
  const struct {
    const char* name;
    std::string firstLine;
  } cases[] = {
      {"as written", "zsurf-session 1\n"},
      {"byte order mark", "\xef\xbb\xbfzsurf-session 1\n"},
      {"byte order mark, Windows line end", "\xef\xbb\xbfzsurf-session 1\r\n"},
      {"blanks around", "  zsurf-session\t 1 \n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // The formula line shows that reading goes on properly after each accepted first line.
    const SessionReading reading = ReadSession(test.firstLine + "--formula x*y\n");
    ASSERT_TRUE(reading.session) << reading.error.line << ": " << reading.error.message;
    EXPECT_EQ(reading.session->fields[IndexOf(PanelField::Formula)], "x*y");
  }
}

TEST(Session, RefusedAtItsLine) {
  const std::string header = "zsurf-session 1\n";
  const struct {
    const char* name;
    std::string text;
    int line;
    // A part of the message, looked up with find, so the rest of the wording may change freely.
    const char* says;
  } cases[] = {
      {"empty", "", 1, "not a zsurf session"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, "not a zsurf session"},
      {"no format line", "--formula x\n", 1, "not a zsurf session"},
      {"another format", "zsurf-picture 1\n", 1, "not a zsurf session"},
      {"version zero", "zsurf-session 0\n", 1, "not a zsurf session"},
      {"newer version", "zsurf-session 2\n--formula x\n", 1, "newer zsurf (format 2;"},
      {"version beyond an int", "zsurf-session 99999999999999999999\n", 1,
       "newer zsurf (format 99999999999999999999;"},
      {"negative version beyond an int", "zsurf-session -99999999999999999999\n", 1,
       "not a zsurf session"},
      {"byte order mark twice", "\xef\xbb\xbf\xef\xbb\xbfzsurf-session 1\n", 1,
       "not a zsurf session"},
      {"byte order mark on the second line", header + "\xef\xbb\xbf--formula x\n", 2,
       "is not an option"},
      {"unknown option", header + "--alfa 3\n--colour-bar\n", 3, "unknown option --colour-bar"},
      {"command-line only", header + "--output p.png\n", 2, "unknown option --output"},
      {"not an option", header + "formula x\n", 2, "is not an option"},
      {"bad number", header + "--beta 2O\n", 2, "--beta: \"2O\" is not a number"},
      {"out of range", header + "--x1 1e999\n", 2, "--x1: 1e999 is out of range"},
      {"field without value", header + "--formula\n", 2, "--formula needs a value"},
      {"switch with value", header + "--box yes\n", 2, "--box takes no value"},
      {"bad grid", header + "--grid 100\n", 2, "--grid: \"100\" is not 41, 81"},
      {"grid without count", header + "--grid\n", 2, "--grid: \"\" is not"},
      {"levels beyond the range", header + "--levels 201\n", 2,
       "--levels: \"201\" is not 1 to 200"},
      {"twice", header + "--t 1\n--t 2\n", 3, "--t is given more than once"},
      {"further surface without formula", header + "--with x\n--with\n", 3, "--with needs a value"},
      {"hidden surface without formula", header + "--with-hidden\n", 2,
       "--with-hidden needs a value"},
      {"eight further surfaces",
       header +
           [] {
             std::string lines;
             // Even i gives a hidden surface and odd i a shown one: four hidden and three shown,
             // the seven allowed.
             for (int i = 0; i < 7; ++i) lines += i % 2 ? "--with x\n" : "--with-hidden y\n";
             return lines + "--with-hidden z\n";
           }(),
       9, "--with-hidden: at most 7 further surfaces (8 in all)"},
      {"line too long", header + "--formula " + std::string(5000, 'x') + "\n", 2,
       "longer than 4096 bytes"},
      {"control byte", header + "--formula x\x01y\n", 2, "not text"},
      {"broken UTF-8", header + "--formula x\xc3(\n", 2, "not text"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const SessionReading reading = ReadSession(test.text);
    EXPECT_FALSE(reading.session);
    EXPECT_EQ(reading.error.line, test.line);
    EXPECT_NE(reading.error.message.find(test.says), std::string::npos) << reading.error.message;
  }
}

}  // namespace
}  // namespace zsurf
