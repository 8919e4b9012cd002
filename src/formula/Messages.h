#pragma once
// Every message that the formula engine (and the panel's field check) hands to
// the user, in one table keyed by name. The scanner's and the compiler's two
// texts carry no diacritics; the evaluator's do, and its "Chybný výraz" is a
// different text from the compiler's "Chybny vyraz".

#include <array>
#include <cstddef>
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

inline constexpr std::size_t MessageCount =
    static_cast<std::size_t>(Message::MalformedExpression) + 1;

struct MessageRow {
  Message Key;
  std::string_view Text;
};

inline constexpr MessageRow MessageTable[] = {
    {Message::BadExpression, "Chybny vyraz"},
    {Message::BadNumber, "Chybne cislo"},
    {Message::DivisionByZero, "Dělení nulou"},
    {Message::BadPowerBase, "Nepřípustný základ reálné mocniny"},
    {Message::BadLogarithmArgument, "Nepřípustný argument logaritmu"},
    {Message::UndefinedTangent, "Nedefinovaný tangens"},
    {Message::NegativeRootArgument, "Záporný argument odmocniny"},
    {Message::BadArcsinArgument, "Nepřípustný argument arcsin"},
    {Message::BadArccosArgument, "Nepřípustný argument arccos"},
    {Message::BadFactorialArgument, "Nepřípustný argument faktoriálu"},
    {Message::MalformedExpression, "Chybný výraz"},
};

// The texts indexed by their message.
inline constexpr std::array<std::string_view, MessageCount> MessageTexts = [] {
  std::array<std::string_view, MessageCount> texts{};
  for (const MessageRow& row : MessageTable) texts[static_cast<std::size_t>(row.Key)] = row.Text;
  return texts;
}();

// Every message has exactly one row and a text of its own.
static_assert(std::size(MessageTable) == MessageCount, "one row per message");
static_assert(
    [] {
      for (std::size_t i = 0; i < MessageCount; ++i) {
        if (MessageTexts[i].empty()) return false;
        for (std::size_t j = 0; j < i; ++j) {
          if (MessageTexts[i] == MessageTexts[j]) return false;
        }
      }
      return true;
    }(),
    "every message has a distinct text");

constexpr std::string_view MessageText(Message message) {
  return MessageTexts[static_cast<std::size_t>(message)];
}

}  // namespace zsurf
