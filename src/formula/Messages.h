#pragma once
// Every message that the formula engine (and the panel's field check) hands to
// the user, in one table. The scanner's and the compiler's two texts carry no
// diacritics; the evaluator's do, and its "Chybný výraz" is a different text
// from the compiler's "Chybny vyraz".

#include <array>
#include <string_view>

namespace zsurf {

enum class Message {
  BadExpression,   // scanner, compiler
  BadNumber,       // compiler; also a malformed number in a panel field
  DivisionByZero,  // evaluator from here on
  BadPowerBase,
  BadLogarithmArgument,
  UndefinedTangent,
  NegativeRootArgument,
  BadArcsinArgument,
  BadArccosArgument,
  BadFactorialArgument,
  MalformedExpression,
};

inline constexpr std::array<std::string_view, 11> MessageTexts = {
    "Chybny vyraz",
    "Chybne cislo",
    "Dělení nulou",
    "Nepřípustný základ reálné mocniny",
    "Nepřípustný argument logaritmu",
    "Nedefinovaný tangens",
    "Záporný argument odmocniny",
    "Nepřípustný argument arcsin",
    "Nepřípustný argument arccos",
    "Nepřípustný argument faktoriálu",
    "Chybný výraz",
};
static_assert(MessageTexts.size() == static_cast<std::size_t>(Message::MalformedExpression) + 1,
              "one text per message");

constexpr std::string_view MessageText(Message message) {
  return MessageTexts[static_cast<std::size_t>(message)];
}

}  // namespace zsurf
