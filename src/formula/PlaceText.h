#pragma once
// Where a formula's message points, told beside the message (never inside
// it): the formula with a caret line under the place, for standard error,
// and the note on a formula refused for its length.

#include <string>
#include <string_view>

#include "formula/Formula.h"

namespace zsurf {

// The formula's text and, on the line below, "^" under each character of the
// place (one "^" where the place is empty), both ended by a newline. A
// character is a UTF-8 sequence: the caret stands under it as a terminal
// shows it, one column for each.
std::string CaretUnder(std::string_view formula, FormulaPlace place);

// What a refusal for the formula's length says beside the message, with the
// limit; empty when the length was not the cause.
std::string LengthNote(LengthLimit limit);

}  // namespace zsurf
