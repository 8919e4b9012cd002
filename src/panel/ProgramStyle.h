#pragma once
// The style of zsurf's windows: Qt's Windows style, whose icons for a menu
// bar's extension button are read when first drawn rather than when a menu
// bar is made. Reading them at once would load every image-format plugin at
// start-up: an icon read from a file asks each plugin about the file's format.

class QStyle;

namespace zsurf {

// The application's name: the title of fault reports and progress dialogs.
inline constexpr char ApplicationName[] = "zsurf";

// A new style, for QApplication::setStyle, which takes it over.
QStyle* NewProgramStyle();

}  // namespace zsurf
