#pragma once
// The line that tells how many points a run with gaps left out, and why the
// first of them was: the view window's status line and the command line's
// standard error say it alike.

#include <string>
#include <string_view>

namespace zsurf {

inline std::string UndefinedPointsText(int count, std::string_view firstFailure) {
  return std::to_string(count) + (count == 1 ? " point" : " points") +
         " undefined: " + std::string(firstFailure);
}

}  // namespace zsurf
