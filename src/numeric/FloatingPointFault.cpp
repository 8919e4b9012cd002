/*
 * Maps each fault kind to a fixed report text and throws the fault; the texts are literals, so
 * what() has nothing to allocate.
 */
#include "numeric/FloatingPointFault.h"

namespace zsurf {

const char* FloatingPointFault::what() const noexcept {
  switch (kind_) {
    case FaultKind::Overflow:
      return "Floating point overflow";
    case FaultKind::DivisionByZero:
      return "Floating point division by zero";
    case FaultKind::InvalidOperation:
      break;
  }
  return "Invalid floating point operation";
}

void RaiseFault(FaultKind kind) {
  throw FloatingPointFault(kind);
}

}  // namespace zsurf
