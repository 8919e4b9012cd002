/*
 * Reports a run's formula error as a note in the status line and a message, then marks its place
 * in the field, converting byte offsets to UTF-16 positions.
 */
#include "panel/FormulaErrorShown.h"

#include "formula/PlaceText.h"
#include "panel/MessageDialog.h"

namespace zsurf {
namespace {

// The field's position (in UTF-16 units) of a byte position of the text.
int FieldPosition(const std::string& formula, std::uint32_t byte) {
  // An offset past the end counts as the end. In "é+x" the plus is at byte 2 but position 1.
  const std::size_t bytes = std::min<std::size_t>(byte, formula.size());
  return static_cast<int>(QString::fromUtf8(formula.data(), qsizetype(bytes)).size());
}

}  // namespace

void SelectFormulaPlace(QLineEdit& field, const std::string& formula, FormulaPlace place) {
  // The offsets fit only the formula that was run, so a field edited since is left alone.
  if (field.text().toStdString() != formula) return;
  const int begin = FieldPosition(formula, place.Begin);
  const int end = FieldPosition(formula, place.End);
  field.setFocus(Qt::OtherFocusReason);
  // An empty place has nothing to select, so only the cursor moves there.
  if (end > begin) {
    field.setSelection(begin, end - begin);
  } else {
    field.deselect();
    field.setCursorPosition(begin);
  }
}

void ShowFormulaError(QWidget* parent, const RunOutcome& outcome, const std::string& formula,
                      QLineEdit& field, TDraw3D& view) {
  if (outcome.Failure) {
    if (const std::string note = LengthNote(outcome.Failure->Limit); !note.empty()) {
      view.ShowStatus(QString::fromStdString(note));
    }
  }
  ShowError(parent, outcome.Error);
  if (outcome.Failure) SelectFormulaPlace(field, formula, outcome.Failure->Place);
}

}  // namespace zsurf
