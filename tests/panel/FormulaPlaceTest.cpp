// A formula message keeps its dialog; where the error is shows beside it: the
// formula field selects it once the dialog is closed.

#include <gtest/gtest.h>

#include <QStatusBar>

#include "PanelWindow.h"

namespace zsurf {
namespace {

QString SumOf(int n) {
  QString text = "x";
  for (int i = 1; i < n; ++i) text += "+x";
  return text;
}

// The dialog says only the message; the status line says that the length,
// and which limit of it, refused the formula, and nothing for any other
// refusal.
TEST_F(ControlPanel, AFormulaMessageSelectsWhereTheErrorIs) {
  struct Case {
    QString formula;
    QString message;
    QString selected;  // empty: the cursor stands at position
    int position;
    QString status;
  };
  const Case cases[] = {
      {"x+sinx", "Chybny vyraz", "sinx", 2, ""},
      {"x*/y", "Chybny vyraz", "/", 2, ""},
      {"(x+1))", "Chybny vyraz", ")", 5, ""},
      {"(x", "Chybny vyraz", "(", 0, ""},
      {"x+1.2.3", "Chybne cislo", "1.2.3", 2, ""},
      {"", "Chybny vyraz", "", 0, ""},
      {"2x", "Chybný výraz", "x", 1, ""},
      {"x*", "Chybný výraz", "*", 1, ""},
      {"1/(x-x)", "Dělení nulou", "/", 1, ""},
      {"x+ln(0)", "Nepřípustný argument logaritmu", "ln", 2, ""},
      {"y+sqrt(0-1)", "Záporný argument odmocniny", "sqrt", 2, ""},
      {"arcsin(2)", "Nepřípustný argument arcsin", "arcsin", 0, ""},
      {"fa(0-1)", "Nepřípustný argument faktoriálu", "fa", 0, ""},
      // Places count the field's characters, past a letter of two bytes.
      {QString::fromUtf8("\xC3\xA9"), "Chybny vyraz", QString::fromUtf8("\xC3\xA9"), 0, ""},
      // Too long: the token that did not fit.
      {SumOf(129), "Chybny vyraz", "x", 256, "Formula too long: more than 255 program tokens"},
      {QString(256, '(') + "x" + QString(256, ')'), "Chybny vyraz", "(", 255,
       "Formula too long: more than 255 operator-stack entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula.left(40).toStdString());
    Edit("EditRov")->setText(c.formula);
    Edit("EditX1")->setFocus();
    NextMessageBox box;
    ClickStart();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, c.message);  // the message alone, as ever
    EXPECT_EQ(View().findChild<QStatusBar*>()->currentMessage(), c.status);
    EXPECT_EQ(panel.focusWidget(), Edit("EditRov"));
    EXPECT_EQ(Edit("EditRov")->selectedText(), c.selected);
    EXPECT_EQ(Edit("EditRov")->text(), c.formula);
    if (c.selected.isEmpty()) {
      EXPECT_EQ(Edit("EditRov")->cursorPosition(), c.position);
    } else {
      EXPECT_EQ(Edit("EditRov")->selectionStart(), c.position);
    }
  }
}

}  // namespace
}  // namespace zsurf
