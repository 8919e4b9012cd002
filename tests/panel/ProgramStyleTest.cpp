// The program's style draws what Qt's Windows style draws: the icons it
// reads late are the same icons.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "panel/ProgramStyle.h"

namespace zsurf {
namespace {

TEST(ProgramStyle, GivesTheWindowsStylesIcons) {
  const std::unique_ptr<QStyle> style(NewProgramStyle());
  const std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  ASSERT_TRUE(windows);
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_MessageBoxCritical, QStyle::SP_DialogOkButton}) {
    SCOPED_TRACE(which);
    const QIcon icon = style->standardIcon(which);
    const QIcon expected = windows->standardIcon(which);
    ASSERT_FALSE(expected.isNull());
    for (const int side : {16, 32}) {
      const QImage shown = icon.pixmap(side, side).toImage();
      EXPECT_FALSE(shown.isNull());
      EXPECT_EQ(shown, expected.pixmap(side, side).toImage()) << side;
    }
  }
}

}  // namespace
}  // namespace zsurf
