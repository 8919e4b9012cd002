#pragma once
// Test helper: which floating-point fault a piece of code raises.

#include <optional>

#include "numeric/FloatingPointFault.h"

namespace zsurf {

// Runs f and returns the fault it raised, or nothing.
template <typename F>
std::optional<FaultKind> FaultOf(F&& f) {
  try {
    f();
  } catch (const FloatingPointFault& fault) {
    return fault.kind();
  }
  return std::nullopt;
}

}  // namespace zsurf
