/*
 * Copies the command line's text into each panel field that PanelFieldInfos lists, then its
 * options.
 */
#include "app/StartUp.h"
#include "panel/ControlPanel.h"

namespace zsurf {

void FillPanel(TControl_Panel& panel, const CommandLine& line) {
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    panel.SetFieldText(field.field, line.Text(field.field));
  }
  panel.SetOptions(line.options);
}

}  // namespace zsurf
