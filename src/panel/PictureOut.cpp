// The picture out of the view window: copy, save and print; and the Help
// menu's windows.

#include "panel/ControlPanel.h"

namespace zsurf {

void TControl_Panel::CopyPicture() {}
void TControl_Panel::SavePicture() {}
void TControl_Panel::PrintPicture() {}
void TControl_Panel::ShowAbout() {}
void TControl_Panel::ShowMouseAndKeys() {}

}  // namespace zsurf
