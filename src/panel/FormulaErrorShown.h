#pragma once
// A run's formula message as the window shows it: the message in its dialog,
// exactly as ever, and where it was found beside it. After the dialog closes,
// the formula field has the focus with the character or name selected; a
// formula refused for its length says so, with the limit, in the view
// window's status line.

#include <QLineEdit>
#include <QWidget>
#include <string>

#include "formula/Formula.h"
#include "plot/PlotDriver.h"
#include "panel/TDraw3D.h"

namespace zsurf {

// Selects in the field the characters at place, a range of byte positions
// in the UTF-8 text of formula; nothing where the field no longer holds that
// formula (it was edited during the run).
void SelectFormulaPlace(QLineEdit& field, const std::string& formula, FormulaPlace place);

// Shows the message of a run that ended on a formula error, then the place.
void ShowFormulaError(QWidget* parent, const RunOutcome& outcome, const std::string& formula,
                      QLineEdit& field, TDraw3D& view);

}  // namespace zsurf
