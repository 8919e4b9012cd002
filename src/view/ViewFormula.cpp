// The view's formula operations: the engine's, with the view's variables.

#include "view/View3D.h"

namespace zsurf {

void View3D::CompileFormula(const std::string& text, std::string& error,
                            PostfixProgram& program) const {
  zsurf::CompileFormula(text, error, program);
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

double View3D::EvaluateFormula(const PostfixProgram& program, std::string& error) const {
  return zsurf::EvaluateFormula(program, error, VariablesOf(*this));
}

double View3D::EvaluateFormula(const DecodedProgram& program, std::string& error) const {
  return zsurf::EvaluateFormula(program, error, VariablesOf(*this));
}

}  // namespace zsurf
