#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "app/StartUp.h"
#include "panel/ControlPanel.h"

namespace zsurf {

namespace {

// The View menu's command with this key, or its grid choice's.
QAction* ViewCommand(TControl_Panel& panel, const QKeySequence& key) {
  QList<QAction*> actions = panel.View().ViewMenu()->actions();
  for (qsizetype i = 0; i < actions.size(); ++i) {
    if (actions[i]->menu()) actions += actions[i]->menu()->actions();
    if (actions[i]->shortcut() == key) return actions[i];
  }
  return nullptr;
}

}  // namespace

void FillPanel(TControl_Panel& panel, const CommandLine& line) {
  for (const auto& [field, text] : line.fields) {
    if (QLineEdit* edit = panel.findChild<QLineEdit*>(field)) edit->setText(text);
  }
  // Through the View menu's own commands, so that their marks show the options.
  const std::pair<const char*, bool> switches[] = {{"H", line.options.HiddenLines},
                                                   {"C", line.options.Colour},
                                                   {"B", line.options.Box},
                                                   {"G", line.options.Gaps}};
  for (const auto& [key, on] : switches) {
    if (QAction* command = ViewCommand(panel, QKeySequence(key))) command->setChecked(on);
  }
  for (std::size_t i = 0; i < GridLineChoices.size(); ++i) {
    if (GridLineChoices[i] != line.options.GridLines) continue;
    QAction* command = ViewCommand(panel, QKeySequence(QString("Ctrl+%1").arg(i + 1)));
    if (command && !command->isChecked()) command->trigger();
  }
  panel.SetOptions(line.options);  // whatever the menu holds
}

}  // namespace zsurf
