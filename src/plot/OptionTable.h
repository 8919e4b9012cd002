#pragma once
// The View menu's options, one row each: the menu's text and key, the
// command line's flag and help, and the PictureOptions member the option
// reads and writes. The View menu, the command line and the panel's option
// setting are all built from these rows, so that a new option is one row.

#include <span>
#include <string>

#include "plot/PictureOptions.h"

namespace zsurf {

// An option that is on or off: a checkable menu item and a flag.
struct SwitchOption {
  const char* name;      // the option's own name, for messages and tests
  const char* menuText;  // with its mnemonic
  const char* key;       // the menu item's key; "" for none
  const char* flag;      // on the command line, without its dashes
  // The flag turns the option off, for an option that is on by default.
  bool flagTurnsOff;
  const char* help;
  bool PictureOptions::*member;
  // The option that must be on for this one to matter, else null. While it is
  // off the menu item is greyed and keeps its mark.
  bool PictureOptions::*needs;
};

// In the View menu's order.
inline constexpr SwitchOption SwitchOptions[] = {
    {"Hidden lines", "&Hidden lines", "H", "hidden-lines", false, "View: hidden lines.",
     &PictureOptions::HiddenLines, nullptr},
    {"Colour", "&Colour by height", "C", "colour", false, "View: colour by height.",
     &PictureOptions::Colour, nullptr},
    {"Box", "&Box and axes", "B", "box", false, "View: box and axes.", &PictureOptions::Box,
     nullptr},
    {"Surface", "&Surface", "S", "surface", false, "View: the solid surface.",
     &PictureOptions::Surface, nullptr},
    {"Mesh", "&Mesh", "", "no-mesh", true, "View: the solid surface without its mesh lines.",
     &PictureOptions::Mesh, &PictureOptions::Surface},
    {"Gaps", "&Gaps where undefined", "G", "gaps", false, "View: gaps where f is undefined.",
     &PictureOptions::Gaps, nullptr},
    {"Intersection curves", "&Intersection curves", "", "no-intersections", true,
     "View: no curves where surfaces meet.", &PictureOptions::Intersections, nullptr},
};

// An option that holds a count chosen from a few: a submenu of exclusive
// items, each with its key, and a flag with the count as its value.
//
// A count that is also switched on and off (level lines: key L, and
// --levels [N], whose count may be left out) fits the same row with three
// more members: the switch's member and key, and the count the flag takes
// when it is given alone; its choices may then be any count in a range.
struct CountOption {
  const char* name;
  const char* menuText;  // the submenu's title
  const char* flag;
  const char* valueName;
  const char* help;  // %1: the choices, as ChoicesText writes them
  int PictureOptions::*member;
  std::span<const int> choices;  // the submenu's items, in order
  const char* choiceText;        // an item's text; %1: its count
  const char* choiceKey;         // an item's key; %1: its place from 1; "" for none

  // A count that is also switched on and off: the switch, its menu item and
  // key; the count that the flag alone gives; the counts the flag accepts.
  bool PictureOptions::*switchMember = nullptr;
  const char* switchText = "";
  const char* switchKey = "";
  int aloneCount = 0;
  int lowest = 0, highest = 0;

  bool Switched() const { return switchMember != nullptr; }
  // Whether the flag accepts the count.
  bool Accepts(int count) const {
    if (Switched()) return count >= lowest && count <= highest;
    for (const int choice : choices)
      if (choice == count) return true;
    return false;
  }
  // "41, 81, 161, 401 or 801", or "1 to 200".
  std::string AcceptedText() const;
};

inline constexpr CountOption CountOptions[] = {
    {"Grid", "G&rid", "grid", "lines", "View: lines per family, %1.", &PictureOptions::GridLines,
     GridLineChoices, "%1 x %1 lines", "Ctrl+%1"},
    {"Levels", "Level co&unt", "levels", "N",
     "View: level lines, about N levels (%1; N defaults to 10).", &PictureOptions::LevelCount,
     LevelCountChoices, "About &%1 levels", "", &PictureOptions::Levels, "&Level lines", "L",
     DefaultLevelCount, LevelCountLowest, LevelCountHighest},
};

// "41, 81, 161, 401 or 801".
inline std::string ChoicesText(std::span<const int> choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
    text += std::to_string(choices[i]);
  }
  return text;
}

inline std::string CountOption::AcceptedText() const {
  if (Switched()) return std::to_string(lowest) + " to " + std::to_string(highest);
  return ChoicesText(choices);
}

}  // namespace zsurf
