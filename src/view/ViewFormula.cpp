// The view's formula operations: the engine's, with the view's variables.

#include "view/View3D.h"

namespace zsurf {

CompileResult View3D::CompileFormula(std::string_view text) const {
  return zsurf::CompileFormula(text);
}

EvaluationResult View3D::EvaluateFormula(const PostfixProgram& program) const {
  return zsurf::EvaluateFormula(program, Variables());
}

EvaluationResult View3D::EvaluateFormula(const DecodedProgram& program) const {
  return zsurf::EvaluateFormula(program, Variables());
}

}  // namespace zsurf
