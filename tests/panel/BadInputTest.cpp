// Text that is no number, or no formula, in each field of the control panel:
// Start shows a clear error and changes no field's text. A number field's
// error stops Start before anything is cleared, so the previous picture stays;
// a formula's error ends a run that has cleared the raster, and the screen
// shows the cleared raster.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <algorithm>
#include <string>
#include <vector>

#include "Drawings.h"
#include "PanelWindow.h"

namespace zsurf {
namespace {

struct BadText {
  const char* what;  // names the text in a failure's message
  QString text;
  // What Start shows for this text as the formula.
  const char* formulaTitle;
  const char* formulaMessage;
};

const std::vector<BadText>& BadTexts() {
  static const std::vector<BadText> texts = {
      {"empty", "", "Error", "Chybny vyraz"},
      {"blanks only", "   ", "Error", "Chybny vyraz"},
      {"abc", "abc", "Error", "Chybny vyraz"},
      {"1e999", "1e999", "Error", "Chybny vyraz"},
      {"--1", "--1", "Error", "Chybny vyraz"},
      {"1..2", "1..2", "Error", "Chybne cislo"},
      {"1,5,5", "1,5,5", "Error", "Chybne cislo"},
      {"a Latin-1 letter", "é", "Error", "Chybny vyraz"},
      {"a letter beyond Latin-1", "ř", "Error", "Chybny vyraz"},
      // A formula's number beyond the double range is a fault, not a message.
      {"10,000 nines", QString(10000, '9'), "zsurf", "Floating point overflow."},
      {"10,000 characters of nested parentheses",
       '-' + QString(4999, '(') + 'x' + QString(4999, ')'), "Error", "Chybny vyraz"},
  };
  return texts;
}

// The parameter names the field. EditY2 takes no input: its text comes from
// the upper-y recomputation, so bad text reaches it only through code, and it
// cannot take the focus.
class BadInput : public ControlPanel, public ::testing::WithParamInterface<const char*> {
 protected:
  void Enter(const QString& text) {
    QLineEdit* edit = Edit(GetParam());
    if (!edit->isEnabled()) {
      edit->setText(text);
      return;
    }
    // QTest types ASCII keys only; other text and long text come by pasting.
    const auto ascii = [](QChar c) { return c.unicode() < 0x80; };
    if (text.size() <= 100 && std::all_of(text.begin(), text.end(), ascii)) {
      Type(GetParam(), text);
    } else {
      Paste(GetParam(), text);
    }
  }
  bool IsTheFormula() const { return GetParam() == std::string("EditRov"); }
};

TEST_P(BadInput, ShowsAnErrorAndChangesNoField) {
  // The upper y as leaving a scale field computes it, so that the focus-out
  // before each click on Start leaves it as it is.
  Leave("EditX1");
  ASSERT_EQ(Y2(), "2.00");
  ClickStart();
  const std::vector<std::uint8_t> drawing = Raster();
  const QString original = Edit(GetParam())->text();
  for (const BadText& bad : BadTexts()) {
    SCOPED_TRACE(std::string("field ") + GetParam() + ", text: " + bad.what);
    Enter(bad.text);
    ASSERT_EQ(Edit(GetParam())->text(), bad.text);
    const QStringList texts = Texts();
    NextMessageBox box;
    ClickStart();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(Texts(), texts);
    if (IsTheFormula()) {
      EXPECT_EQ(box.title, bad.formulaTitle);
      EXPECT_EQ(box.text, bad.formulaMessage);
      EXPECT_PRED_FORMAT2(SamePixels, Raster(), std::vector<std::uint8_t>(drawing.size(), 255));
    } else {
      EXPECT_EQ(box.title, "Error");
      EXPECT_EQ(box.text, "Chybne cislo");
      if (Edit(GetParam())->isEnabled()) {
        EXPECT_EQ(panel.focusWidget(), Edit(GetParam()));
        EXPECT_EQ(Edit(GetParam())->selectedText(), bad.text);
      }
      EXPECT_PRED_FORMAT2(SamePixels, Raster(), drawing);
    }
    EXPECT_TRUE(ScreenShowsTheRaster());
    Enter(original);
    ClickStart();
    ASSERT_PRED_FORMAT2(SamePixels, Raster(), drawing);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, BadInput,
                         ::testing::Values("EditAlfa", "EditBeta", "EditX1", "EditX2", "EditY1",
                                           "EditK", "EditN", "EditR", "EditS", "EditT", "EditZ",
                                           "EditY2", "EditBoundX1", "EditBoundX2", "EditBoundY1",
                                           "EditBoundY2", "EditRov"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zsurf
