#include <QLineEdit>

#include "app/StartUp.h"
#include "panel/ControlPanel.h"

namespace zsurf {

void FillPanel(TControl_Panel& panel, const CommandLine& line) {
  for (const auto& [field, text] : line.fields) {
    if (QLineEdit* edit = panel.findChild<QLineEdit*>(field)) edit->setText(text);
  }
  panel.SetOptions(line.options);
}

}  // namespace zsurf
