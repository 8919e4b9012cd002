/*
 * Turns Up and Down key presses in the field into steps through a private copy of the history,
 * taken at a walk's first step and kept until Reset.
 */
#include "panel/FormulaHistory.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

namespace zsurf {

FormulaHistoryWalk::FormulaHistoryWalk(QLineEdit& edit, std::function<const QStringList&()> history)
    : QObject(&edit), edit_(edit), history_(std::move(history)) {
  edit_.installEventFilter(this);
}

bool FormulaHistoryWalk::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Some platforms set the keypad modifier on arrow keys, so it is ignored.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void FormulaHistoryWalk::Step(int by) {
  const QString shown = edit_.text();
  if (place_ < 0) {
    texts_ = history_();
    // With b, a in the history, typing a gives a, b; typing c gives c, b, a.
    texts_.removeAll(shown);
    texts_.prepend(shown);
    place_ = 0;
  } else {
    texts_[place_] = shown;  // as the user may have edited it
  }
  const int next = place_ + by;
  // At either end the field stays as it is.
  if (next < 0 || next >= texts_.size()) return;
  place_ = next;
  edit_.setText(texts_[place_]);  // the cursor goes to the end
}

}  // namespace zsurf
