/*
 * Turns a place given in bytes into a caret line counted in characters, and words the note for a
 * formula refused over its length.
 */
#include "formula/PlaceText.h"

#include <algorithm>

namespace zsurf {
namespace {

// The characters in text before byte position end: every byte that does not
// continue a UTF-8 sequence begins one.
std::size_t CharactersBefore(std::string_view text, std::size_t end) {
  end = std::min(end, text.size());
  return static_cast<std::size_t>(std::ranges::count_if(
      text.substr(0, end), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string CaretUnder(std::string_view formula, FormulaPlace place) {
  // In "é+" the plus is bytes 2 to 3; the "é" takes two bytes but one column, so begin is 1, end
  // is 2 and the caret lands under the plus.
  const std::size_t begin = CharactersBefore(formula, place.Begin);
  const std::size_t end = CharactersBefore(formula, place.End);
  std::string text(formula);
  text += '\n';
  text.append(begin, ' ');
  // The subtraction is unsigned, so End must not lie before Begin.
  text.append(std::max<std::size_t>(end - begin, 1), '^');
  text += '\n';
  return text;
}

std::string LengthNote(LengthLimit limit) {
  const std::string most = std::to_string(FormulaLengthLimit);
  switch (limit) {
    case LengthLimit::ProgramTokens:
      return "Formula too long: more than " + most + " program tokens";
    case LengthLimit::OperatorStack:
      return "Formula too long: more than " + most + " operator-stack entries";
    case LengthLimit::None:
      break;
  }
  return {};
}

}  // namespace zsurf
