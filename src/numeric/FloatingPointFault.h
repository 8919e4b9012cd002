#pragma once
// The three floating-point faults of zsurf. They are raised by explicit checks
// in the numeric helpers (never read from the FPU status flags), travel as an
// exception and are reported by the GUI shell at the event handler.

#include <exception>

namespace zsurf {

enum class FaultKind { Overflow, DivisionByZero, InvalidOperation };

class FloatingPointFault : public std::exception {
 public:
  explicit FloatingPointFault(FaultKind kind) noexcept : kind_(kind) {}
  FaultKind kind() const noexcept { return kind_; }
  // The report text without a full stop, e.g. "Floating point overflow".
  const char* what() const noexcept override;

 private:
  FaultKind kind_;
};

[[noreturn]] void RaiseFault(FaultKind kind);

}  // namespace zsurf
