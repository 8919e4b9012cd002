// The view's formula operations: the engine's, with the view's variables.

#include "view/View3D.h"

namespace zsurf {

CompileResult View3D::CompileFormula(std::string_view text) const {
  return zsurf::CompileFormula(text);
}

namespace {

FormulaVariables VariablesOf(const View3D& view) {
  return {.X = view.VarX,
          .Y = view.VarY,
          .K = view.VarK,
          .N = view.VarN,
          .R = view.VarR,
          .S = view.VarS,
          .T = view.VarT,
          .Z = view.VarZ};
}

}  // namespace

EvaluationResult View3D::EvaluateFormula(const PostfixProgram& program) const {
  return zsurf::EvaluateFormula(program, VariablesOf(*this));
}

EvaluationResult View3D::EvaluateFormula(const DecodedProgram& program) const {
  return zsurf::EvaluateFormula(program, VariablesOf(*this));
}

}  // namespace zsurf
