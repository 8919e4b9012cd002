#pragma once
// The heights of one grid, f(x, y) at each of its lines x lines points, kept
// between pictures: a picture made by the mouse, the keys or an animation
// changes only the angles or the scale window most of the time, and then
// reuses them. They are evaluated in the order a Start evaluates them, line
// by line of constant x, each along y, so that the first failure is the one
// a Start would meet.
//
// Many lines at once (a frame after a change of what the heights are for, or
// a picture that needs every height first) are evaluated in two bands of
// lines on two threads, each with its own copy of the formula's variables;
// what the bands met is put together in line order, so that the heights, the
// first failure and the gaps' count and first point are those of one thread,
// bit for bit.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formula/Formula.h"
#include "numeric/FloatingPointFault.h"
#include "plot/PictureOptions.h"

namespace zsurf {

// The function limits: the rectangle of the x-y plane that a run samples.
struct FunctionLimits {
  double BoundX1 = 0, BoundX2 = 0, BoundY1 = 0, BoundY2 = 0;
  bool operator==(const FunctionLimits&) const = default;
};

// The values of the parameter letters K, N, R, S, T and Z.
struct FormulaParameters {
  double K = 0, N = 0, R = 0, S = 0, T = 0, Z = 0;
  bool operator==(const FormulaParameters&) const = default;
};

// How an evaluation failed: a formula message with its place in the
// formula's text, or a floating-point fault.
struct PointFailure {
  std::optional<FormulaError> Error;  // set for a message
  std::optional<FaultKind> Fault;     // set for a fault
  // The text the user is shown: the message, or the fault's report.
  std::string Text() const;
  bool operator==(const PointFailure&) const = default;
};

// The k-th of the intervals + 1 samples from bound1 to bound2:
// bound1 + (bound2 - bound1) * k / intervals in extended precision, rounded
// to double once; the last sample is bound2 itself.
double GridSample(double bound1, double bound2, int k, int intervals = GridIntervals);

class SurfaceHeights {
 public:
  // What the heights were evaluated for.
  struct Source {
    std::string Formula;
    FunctionLimits Limits;
    FormulaParameters Parameters;
    int Lines = 0;
    bool Gaps = false;
    bool operator==(const Source&) const = default;
  };

  // Forgets everything; the next Prepare evaluates afresh.
  void Forget() { source_.reset(); }
  // Makes these heights the ones of source: kept when they already are,
  // otherwise compiled anew with nothing evaluated. A compile message is kept
  // as the failure of the first point.
  void Prepare(const Source& source);
  // Evaluates the lines of constant x up to line (exclusive) that are not
  // evaluated yet; stops at the first failure unless gaps are on, where a
  // point outside the formula's domain is left undefined; a malformed
  // formula (see IsMalformed) stops it all the same.
  void EvaluateLinesBefore(int line);

  // f(x, y) by the program, with the source's parameters: the value, or
  // how the evaluation failed (the value then means nothing). Reads this
  // object alone: any thread may evaluate while nothing prepares it.
  double Evaluate(double x, double y, PointFailure& failure) const;
  // Evaluate's value where it succeeds and is finite; nothing elsewhere.
  std::optional<double> ValueAt(double x, double y) const;

  int Lines() const { return lines_; }
  double X(int i) const { return xs_[i]; }
  double Y(int k) const { return ys_[k]; }
  const double* Ys() const { return ys_.data(); }  // Y of every column, in order
  // The height at (X(i), Y(k)); meaningful only where Defined.
  double Z(int i, int k) const { return zs_[std::size_t(i) * lines_ + k]; }
  bool Defined(int i, int k) const { return defined_[std::size_t(i) * lines_ + k] != 0; }
  // The heights and the defined marks of line i, in the order of k: for the
  // loops that read a whole line.
  const double* LineZ(int i) const { return zs_.data() + std::size_t(i) * lines_; }
  const std::uint8_t* LineDefined(int i) const { return defined_.data() + std::size_t(i) * lines_; }
  // Lines of constant x whose every point is evaluated (with gaps: evaluated
  // or left out).
  int EvaluatedLines() const { return evaluated_; }
  // Where the evaluation stopped (gaps off, or a malformed formula): the line
  // of constant x holding the first failing point, and how it failed.
  std::optional<int> FailedLine() const { return failedLine_; }
  const PointFailure& Failure() const { return failure_; }
  // With gaps on: how many points were left out so far, and the first failure.
  int UndefinedPoints() const { return undefined_; }
  const PointFailure& FirstUndefined() const { return firstUndefined_; }
  // What the heights were prepared for, and the formula compiled for them
  // (a formula that failed to compile: the program of no formula).
  const std::optional<Source>& CurrentSource() const { return source_; }
  const DecodedProgram& Program() const { return decoded_; }

  // How many threads may evaluate many lines at once: 1 or 2 (the default).
  // The result is the same either way; tests and benchmarks force each.
  void SetThreads(int threads) { threads_ = threads < 2 ? 1 : 2; }

 private:
  struct Band;
  // Evaluates lines [band.First, band.End) into zs_ and defined_; writes
  // nothing else of this object. Stops at the first
  // failure unless gaps are on, or at the first line at or after *stopAt.
  void EvaluateBand(Band& band, const std::atomic<int>& stopAt);
  // Takes a band's outcome over, after the bands before it.
  void TakeOver(const Band& band);
  void EvaluateInTwoBands(int end);

  std::optional<Source> source_;
  // The source's parameters as the formula engine takes them (x and y 0).
  FormulaVariables parameters_{};
  PostfixProgram program_{};
  DecodedProgram decoded_;  // the program's form that evaluates faster
  int lines_ = 0;
  std::vector<double> xs_, ys_, zs_;
  std::vector<std::uint8_t> defined_;
  int evaluated_ = 0;
  std::optional<int> failedLine_;
  PointFailure failure_;
  int undefined_ = 0;
  PointFailure firstUndefined_;
  int threads_ = 2;
};

}  // namespace zsurf
