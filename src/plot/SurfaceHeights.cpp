#include "plot/SurfaceHeights.h"

#include "numeric/Numeric.h"
#include "view/View3D.h"

namespace zsurf {

std::string PointFailure::Text() const {
  if (Fault) return FloatingPointFault(*Fault).what();
  return Error ? std::string(MessageText(Error->What)) : std::string();
}

double GridSample(double bound1, double bound2, int k, int intervals) {
  if (k == intervals) return bound2;
  return StoreDouble(bound1 + (Extended{bound2} - bound1) * k / intervals);
}

void SurfaceHeights::Prepare(const View3D& view, const Source& source) {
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
  CompileResult compiled = view.CompileFormula(source.Formula);
  program_ = compiled.Program;
  // A compile message comes out at the first grid point, gaps or not.
  if (compiled.Error) {
    failedLine_ = 0;
    failure_ = {compiled.Error, std::nullopt};
    return;
  }
  decoded_ = DecodedProgram(program_);
}

void SurfaceHeights::EvaluateLinesBefore(View3D& view, int line) {
  while (evaluated_ < line && evaluated_ < lines_ && !failedLine_) EvaluateLine(view, evaluated_);
}

void SurfaceHeights::EvaluateLine(View3D& view, int i) {
  for (int k = 0; k < lines_; ++k) {
    view.VarX = xs_[i];
    view.VarY = ys_[k];
    PointFailure failure;
    double z = 0;
    try {
      const EvaluationResult result = view.EvaluateFormula(decoded_);
      z = result.Value;
      failure.Error = result.Error;
    } catch (const FloatingPointFault& fault) {
      failure.Fault = fault.kind();
    }
    const std::size_t index = std::size_t(i) * lines_ + k;
    // A malformed formula is never a gap.
    const bool malformed = failure.Error && IsMalformed(failure.Error->What);
    if (!failure.Error && !failure.Fault) {
      zs_[index] = z;
      defined_[index] = 1;
    } else if (source_->Gaps && !malformed) {
      if (undefined_++ == 0) firstUndefined_ = failure;
    } else {
      failedLine_ = i;
      failure_ = std::move(failure);
      return;
    }
  }
  ++evaluated_;
}

}  // namespace zsurf
