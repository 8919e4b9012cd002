// Everything without a mouse: each control found by its accessible name, the
// Tab key reaching every one, the menus' keys, and the view window taking
// the keyboard.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <set>

#include "PanelWindow.h"

namespace zsurf {
namespace {

// Every control of the panel and the name a screen reader says for it.
const std::map<QString, QString> ControlNames = {
    {"EditRov", "Formula f(x,y)"},
    {"EditAlfa", "Horizontal angle"},
    {"EditBeta", "Vertical angle"},
    {"EditX1", "Scale x from"},
    {"EditX2", "Scale x to"},
    {"EditY1", "Scale y from"},
    {"EditY2", "Scale y to"},
    {"EditBoundX1", "Function limit x from"},
    {"EditBoundX2", "Function limit x to"},
    {"EditBoundY1", "Function limit y from"},
    {"EditBoundY2", "Function limit y to"},
    {"EditK", "Parameter k"},
    {"EditN", "Parameter n"},
    {"EditR", "Parameter r"},
    {"EditS", "Parameter s"},
    {"EditT", "Parameter t"},
    {"EditZ", "Parameter z"},
    {"EditTEnd", "Play t up to"},
    {"Start_Button", "Start"},
    {"Exit_Button", "Exit"},
    {"Play_Button", "Play"},
};

// The accessible objects under this one, by name, with their role and widget.
void Collect(QAccessibleInterface* node,
             std::multimap<QString, std::pair<QAccessible::Role, QObject*>>& found) {
  if (!node) return;
  // The labels beside the fields may say the same words: only the controls.
  if (node->role() == QAccessible::EditableText || node->role() == QAccessible::Button) {
    found.insert({node->text(QAccessible::Name), {node->role(), node->object()}});
  }
  for (int i = 0; i < node->childCount(); ++i) Collect(node->child(i), found);
}

TEST_F(ControlPanel, EveryControlIsFoundThroughAccessibilityByItsFullName) {
  std::multimap<QString, std::pair<QAccessible::Role, QObject*>> found;
  Collect(QAccessible::queryAccessibleInterface(&panel), found);
  for (const auto& [object, name] : ControlNames) {
    SCOPED_TRACE(object.toStdString());
    ASSERT_EQ(found.count(name), 1u) << name.toStdString();
    const auto& [role, widget] = found.find(name)->second;
    EXPECT_EQ(widget->objectName(), object);
    EXPECT_EQ(role, object.startsWith("Edit") ? QAccessible::EditableText : QAccessible::Button);
  }
  // No control is left without a name.
  for (QWidget* control : panel.findChildren<QWidget*>()) {
    if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QPushButton*>(control)) continue;
    EXPECT_TRUE(ControlNames.count(control->objectName())) << control->objectName().toStdString();
  }
}

// The upper y is computed, never typed: its field is disabled and skipped.
// The panel is announced as a window; the picture says what it shows, from
// where, once a picture is drawn; the status line has a name.
TEST_F(ControlPanel, ThePanelIsAWindowAndThePictureSaysWhatItShows) {
  QAccessibleInterface* panelNode = QAccessible::queryAccessibleInterface(&panel);
  ASSERT_NE(panelNode, nullptr);
  EXPECT_EQ(panelNode->role(), QAccessible::Window);
  Type("EditRov", "exp(-x^2-y^2)");
  Type("EditAlfa", "30");
  Type("EditBeta", "20");
  ClickStart();
  QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(View().ImageWidget());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->text(QAccessible::Name),
            QString::fromUtf8("Surface z = exp(-x^2-y^2), seen from 30\u00B0, 20\u00B0"));
  Type("EditBeta", "-30");
  ClickStart();
  EXPECT_EQ(picture->text(QAccessible::Name),
            QString::fromUtf8("Surface z = exp(-x^2-y^2), seen from 30\u00B0, -30\u00B0"));
  QWidget* status = View().findChild<QWidget*>("StatusLine");
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name).isEmpty());
}

TEST_F(ControlPanel, TheTabKeyReachesEveryEnabledControlOnceARound) {
  EXPECT_FALSE(Edit("EditY2")->isEnabled());
  const long enabled = long(ControlNames.size()) - 1;
  Edit("EditRov")->setFocus(Qt::TabFocusReason);
  std::vector<QString> visited;
  for (long i = 0; i < 2 * enabled; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget()->objectName());
  }
  const std::set<QString> round(visited.begin(), visited.begin() + enabled);
  EXPECT_EQ(long(round.size()), enabled);  // each once
  for (const auto& [object, name] : ControlNames) {
    EXPECT_EQ(round.count(object), object == "EditY2" ? 0u : 1u) << object.toStdString();
  }
  // And round again in the same order.
  EXPECT_TRUE(std::equal(visited.begin(), visited.begin() + enabled, visited.begin() + enabled));
}

TEST_F(ControlPanel, EveryMenuCommandHasAKeyOrAMnemonic) {
  const QList<QMenu*> menus = {View().FileMenu(), View().ViewMenu(), View().HelpMenu()};
  for (QMenu* menu : menus) {
    EXPECT_TRUE(menu->title().contains('&')) << menu->title().toStdString();
    QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
      QAction* action = actions[i];
      if (action->isSeparator()) continue;
      if (action->menu()) actions += action->menu()->actions();  // the grid's choices
      SCOPED_TRACE(action->text().toStdString());
      EXPECT_TRUE(action->text().contains('&') || !action->shortcut().isEmpty());
    }
  }
  const std::map<QString, QKeySequence> keys = {{"&Open session...", QKeySequence::Open},
                                                {"Save s&ession...", QKeySequence("Ctrl+Shift+S")},
                                                {"&Copy picture", QKeySequence::Copy},
                                                {"&Save picture...", QKeySequence::Save},
                                                {"&Print...", QKeySequence::Print},
                                                {"&Quit", QKeySequence::Quit},
                                                {"&Mouse and keys", QKeySequence::HelpContents}};
  for (const auto& [text, key] : keys) {
    const QList<QAction*> file = View().FileMenu()->actions() + View().HelpMenu()->actions();
    const auto action =
        std::find_if(file.begin(), file.end(), [&](QAction* a) { return a->text() == text; });
    ASSERT_NE(action, file.end()) << text.toStdString();
    EXPECT_EQ((*action)->shortcut(), key) << text.toStdString();
  }
}

// From the keyboard alone: the view window takes the focus, a key turns the
// picture, and Ctrl+S opens the save dialog.
TEST_F(ControlPanel, TheViewWindowTakesTheKeyboard) {
  ClickStart();
  View().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
  EXPECT_NE(View().focusPolicy() & Qt::TabFocus, 0);
  EXPECT_TRUE(View().isActiveWindow());
  QTest::keyClick(&View(), Qt::Key_Left);
  QTRY_COMPARE(Edit("EditAlfa")->text(), "35");

  const NextDialog<QFileDialog> dialog([](QFileDialog& dialog) { dialog.reject(); });
  QTest::keyClick(&View(), Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY(dialog.answered);
}

}  // namespace
}  // namespace zsurf
