#pragma once
// A field never holds a character it does not show: the panel's fields and
// the further surfaces' formulas alike.

#include <QLineEdit>
#include <QString>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <limits>

namespace zsurf {

inline bool IsLineBreak(QChar c) {
  return c == '\n' || c == '\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Line breaks at the ends of the text (as a line copied from a terminal
// brings) are dropped, and a text with any other control character is
// refused.
class VisibleTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override {
    qsizetype first = 0, last = input.size();
    while (first < last && IsLineBreak(input[first])) ++first;
    while (last > first && IsLineBreak(input[last - 1])) --last;
    if (first > 0 || last < input.size()) {
      input = input.mid(first, last - first);
      position = int(std::clamp<qsizetype>(position - first, 0, input.size()));
    }
    const bool hidden = std::any_of(input.begin(), input.end(), [](QChar c) {
      return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
             IsLineBreak(c);
    });
    return hidden ? Invalid : Acceptable;
  }
};

// The field keeps every character it is given (no cut at Qt's default
// length), shows every character it holds, and says why it refused a text.
inline void KeepVisibleText(QLineEdit& edit) {
  edit.setMaxLength(std::numeric_limits<int>::max());
  edit.setValidator(new VisibleTextValidator(&edit));
  QObject::connect(&edit, &QLineEdit::inputRejected, &edit, [&edit] {
    QToolTip::showText(edit.mapToGlobal(QPoint(0, edit.height())),
                       "The text holds a line break or another invisible character "
                       "inside it and was not taken.",
                       &edit);
  });
}

}  // namespace zsurf
