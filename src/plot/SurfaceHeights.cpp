#include "plot/SurfaceHeights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "numeric/Numeric.h"
#include "plot/TwoThreads.h"

namespace zsurf {

std::string PointFailure::Text() const {
  if (Fault) return FloatingPointFault(*Fault).what();
  return Error ? std::string(MessageText(Error->What)) : std::string();
}

double GridSample(double bound1, double bound2, int k, int intervals) {
  if (k == intervals) return bound2;
  return StoreDouble(bound1 + (Extended{bound2} - bound1) * k / intervals);
}

void SurfaceHeights::Prepare(const Source& source) {
  if (source_ == source) return;
  source_ = source;
  lines_ = source.Lines;
  const int intervals = lines_ - 1;
  xs_.resize(lines_);
  ys_.resize(lines_);
  for (int k = 0; k < lines_; ++k) {
    xs_[k] = GridSample(source.Limits.BoundX1, source.Limits.BoundX2, k, intervals);
    ys_[k] = GridSample(source.Limits.BoundY1, source.Limits.BoundY2, k, intervals);
  }
  zs_.assign(std::size_t(lines_) * lines_, 0);
  defined_.assign(std::size_t(lines_) * lines_, 0);
  evaluated_ = 0;
  failedLine_.reset();
  failure_ = {};
  undefined_ = 0;
  firstUndefined_ = {};
  const FormulaParameters& p = source.Parameters;
  parameters_ = {.X = 0, .Y = 0, .K = p.K, .N = p.N, .R = p.R, .S = p.S, .T = p.T, .Z = p.Z};
  CompileResult compiled = CompileFormula(source.Formula);
  program_ = compiled.Program;
  // A compile message comes out at the first grid point, gaps or not.
  if (compiled.Error) {
    failedLine_ = 0;
    failure_ = {compiled.Error, std::nullopt};
    decoded_ = DecodedProgram();
    return;
  }
  decoded_ = DecodedProgram(program_);
}

// What evaluating a band of lines met. Lines [First, Done) are evaluated
// whole; without gaps a failure ends the band at FailedLine.
struct SurfaceHeights::Band {
  int First = 0, End = 0;
  int Done = 0;
  std::optional<int> FailedLine;
  PointFailure Failure;
  int Undefined = 0;
  PointFailure FirstUndefined;
  // Anything but a failure of the formula that left a worker thread.
  std::exception_ptr Escaped;
};

namespace {

// The formula at one point: its value, or how it failed. Thread-safe: it
// reads only the program and the variables given.
double EvaluatePoint(const DecodedProgram& program, const FormulaVariables& variables,
                     PointFailure& failure) {
  try {
    const EvaluationResult result = EvaluateFormula(program, variables);
    failure.Error = result.Error;
    return result.Value;
  } catch (const FloatingPointFault& fault) {
    failure.Fault = fault.kind();
    return 0;
  }
}

}  // namespace

double SurfaceHeights::Evaluate(double x, double y, PointFailure& failure) const {
  FormulaVariables variables = parameters_;
  variables.X = x;
  variables.Y = y;
  return EvaluatePoint(decoded_, variables, failure);
}

std::optional<double> SurfaceHeights::ValueAt(double x, double y) const {
  PointFailure failure;
  const double z = Evaluate(x, y, failure);
  if (failure.Error || failure.Fault || !std::isfinite(z)) return std::nullopt;
  return z;
}

void SurfaceHeights::EvaluateBand(Band& band, const std::atomic<int>& stopAt) {
  FormulaVariables variables = parameters_;
  band.Done = band.First;
  for (int i = band.First; i < band.End; ++i) {
    if (i >= stopAt.load(std::memory_order_relaxed)) return;
    for (int k = 0; k < lines_; ++k) {
      variables.X = xs_[i];
      variables.Y = ys_[k];
      PointFailure failure;
      const double z = EvaluatePoint(decoded_, variables, failure);
      const std::size_t index = std::size_t(i) * lines_ + k;
      // A malformed formula is never a gap.
      const bool malformed = failure.Error && IsMalformed(failure.Error->What);
      if (!failure.Error && !failure.Fault) {
        zs_[index] = z;
        defined_[index] = 1;
      } else if (source_->Gaps && !malformed) {
        if (band.Undefined++ == 0) band.FirstUndefined = failure;
      } else {
        band.FailedLine = i;
        band.Failure = std::move(failure);
        return;
      }
    }
    band.Done = i + 1;
  }
}

void SurfaceHeights::TakeOver(const Band& band) {
  evaluated_ = band.Done;
  if (band.Undefined > 0 && undefined_ == 0) firstUndefined_ = band.FirstUndefined;
  undefined_ += band.Undefined;
  if (band.FailedLine) {
    failedLine_ = band.FailedLine;
    failure_ = band.Failure;
  }
}

void SurfaceHeights::EvaluateLinesBefore(int line) {
  const int end = std::min(line, lines_);
  if (failedLine_ || evaluated_ >= end) return;
  if (threads_ == 2 && end - evaluated_ >= 2 &&
      std::int64_t(end - evaluated_) * lines_ >= EvaluationsForTwoThreads) {
    EvaluateInTwoBands(end);
    return;
  }
  Band band;
  band.First = evaluated_;
  band.End = end;
  const std::atomic<int> never{lines_};
  EvaluateBand(band, never);
  TakeOver(band);
}

// The second band runs on a thread of its own while this one evaluates the
// first. A first band that fails (gaps off) tells the second to stop at its
// next line: nothing after the failure counts. Every line the second band
// evaluated beyond a failure before it is cleared again, as one thread never
// reaches it.
void SurfaceHeights::EvaluateInTwoBands(int end) {
  const int middle = evaluated_ + (end - evaluated_ + 1) / 2;
  std::array<Band, 2> bands;
  bands[0].First = evaluated_;
  bands[0].End = bands[1].First = middle;
  bands[1].End = end;
  std::atomic<int> stopAt{lines_};
  const auto evaluate = [&](Band& band) {
    try {
      EvaluateBand(band, stopAt);
    } catch (...) {
      band.Escaped = std::current_exception();
    }
  };
  // A failure in the first band stops the second where it stands (or, where
  // it follows on this thread, before it starts).
  OnTwoThreads(
      [&] {
        evaluate(bands[0]);
        if (bands[0].FailedLine || bands[0].Escaped) {
          stopAt.store(middle, std::memory_order_relaxed);
        }
      },
      [&] { evaluate(bands[1]); });
  TakeOver(bands[0]);
  const bool firstEnded = bands[0].FailedLine || bands[0].Escaped;
  if (firstEnded) {
    const std::size_t from = std::size_t(middle) * lines_, to = std::size_t(end) * lines_;
    std::fill(zs_.begin() + from, zs_.begin() + to, 0.0);
    std::fill(defined_.begin() + from, defined_.begin() + to, std::uint8_t{0});
  } else {
    TakeOver(bands[1]);
  }
  const Band& last = bands[firstEnded ? 0 : 1];
  if (last.Escaped) std::rethrow_exception(last.Escaped);
}

}  // namespace zsurf
