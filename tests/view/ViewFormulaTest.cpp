/*
 * Checks that formulas compiled by a view read that view's variable fields when evaluated, and
 * that compile and evaluation errors reach the caller with their message and position.
 */
#include <gtest/gtest.h>

#include <string>

#include "view/View3D.h"

namespace zsurf {
namespace {

// Each variable letter reads its own field of the view.
TEST(ViewFormula, ReadsTheViewsVariables) {
  View3D view;
  const CompileResult compiled =
      view.CompileFormula("k+n*10+r*100+s*1000+t*10000+z*100000+x*1000000+y*10000000");
  ASSERT_FALSE(compiled.Error);
  const PostfixProgram& program = compiled.Program;
  // The same program runs before and after the fields change, so their values must be read at
  // evaluation, not at compilation.
  EXPECT_EQ(view.EvaluateFormula(program).Value, 0);
  view.VarK = 1;
  view.VarN = 2;
  view.VarR = 3;
  view.VarS = 4;
  view.VarT = 5;
  view.VarZ = 6;
  view.VarX = 7;
  view.VarY = 8;
  const EvaluationResult result = view.EvaluateFormula(program);
  EXPECT_EQ(result.Value, 87654321);
  EXPECT_FALSE(result.Error);
}

TEST(ViewFormula, PassesTheEnginesMessagesOn) {
  View3D view;
  const CompileResult unknown = view.CompileFormula("xy");
  ASSERT_TRUE(unknown.Error);
  EXPECT_EQ(*unknown.Error, (FormulaError{Message::BadExpression, {0, 2}}));
  // x is still 0 in a new view, so this compiles and fails only when evaluated.
  const CompileResult quotient = view.CompileFormula("1/x");
  ASSERT_FALSE(quotient.Error);
  const EvaluationResult result = view.EvaluateFormula(quotient.Program);
  ASSERT_TRUE(result.Error);
  EXPECT_EQ(*result.Error, (FormulaError{Message::DivisionByZero, {1, 2}}));
}

}  // namespace
}  // namespace zsurf
