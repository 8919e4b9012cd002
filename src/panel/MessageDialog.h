#pragma once
// The program's modal message boxes: formula and field errors, and the report
// of a floating-point fault. Each has the error icon and one OK button, and on
// every platform Ctrl+C in it copies its title, text and buttons to the
// clipboard, laid out as desktop message boxes do.

#include <QWidget>
#include <string_view>

#include "numeric/FloatingPointFault.h"

namespace zsurf {

// A formula or field message in the box titled "Error"; returns when the user
// has closed it.
void ShowError(QWidget* parent, std::string_view message);

// The platform's report of an unhandled fault: the application's name as the
// title, the fault's text followed by a full stop.
void ShowFaultReport(QWidget* parent, const FloatingPointFault& fault);

}  // namespace zsurf
