#include <gtest/gtest.h>

#include <string>

#include "view/View3D.h"

namespace zsurf {
namespace {

// Each variable letter reads its own field of the view.
TEST(ViewFormula, ReadsTheViewsVariables) {
  View3D view;
  std::string error;
  PostfixProgram program;
  view.CompileFormula("k+n*10+r*100+s*1000+t*10000+z*100000+x*1000000+y*10000000", error, program);
  ASSERT_EQ(error, "");
  EXPECT_EQ(view.EvaluateFormula(program, error), 0);
  view.VarK = 1;
  view.VarN = 2;
  view.VarR = 3;
  view.VarS = 4;
  view.VarT = 5;
  view.VarZ = 6;
  view.VarX = 7;
  view.VarY = 8;
  EXPECT_EQ(view.EvaluateFormula(program, error), 87654321);
  EXPECT_EQ(error, "");
}

TEST(ViewFormula, PassesTheEnginesMessagesOn) {
  View3D view;
  std::string error;
  PostfixProgram program;
  view.CompileFormula("xy", error, program);
  EXPECT_EQ(error, "Chybny vyraz");
  view.CompileFormula("1/x", error, program);
  ASSERT_EQ(error, "");
  view.EvaluateFormula(program, error);
  EXPECT_EQ(error, "Dělení nulou");
}

}  // namespace
}  // namespace zsurf
