// The view's formula operations: the engine's, with the view's variables.

#include "view/View3D.h"

namespace zsurf {

void View3D::CompileFormula(const std::string& text, std::string& error,
                            PostfixProgram& program) const {
  zsurf::CompileFormula(text, error, program);
}

double View3D::EvaluateFormula(const PostfixProgram& program, std::string& error) const {
  const FormulaVariables variables{
      .X = VarX, .Y = VarY, .K = VarK, .N = VarN, .R = VarR, .S = VarS, .T = VarT, .Z = VarZ};
  return zsurf::EvaluateFormula(program, error, variables);
}

}  // namespace zsurf
