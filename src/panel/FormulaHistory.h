#pragma once
// Up and Down in the formula field walk the formulas drawn before, most
// recent first. The walk starts from the text in the field, which Down past
// the newest formula brings back; a formula edited on the way keeps the edit
// until the walk ends, so nothing typed is lost. The history's formula that
// equals the text being typed is left out of the walk, which would show the
// same text twice.

#include <QObject>
#include <QStringList>
#include <functional>

class QLineEdit;

namespace zsurf {

class FormulaHistoryWalk : public QObject {
 public:
  // The history is asked for when a walk starts.
  FormulaHistoryWalk(QLineEdit& edit, std::function<const QStringList&()> history);
  // The next Up or Down starts a new walk from the text in the field.
  void Reset() { place_ = -1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Towards older formulas for +1, newer ones for -1.
  void Step(int by);

  QLineEdit& edit_;
  std::function<const QStringList&()> history_;
  // The text being typed, then the history's other formulas, each as last
  // shown or edited; place_ indexes it, -1 before a walk.
  QStringList texts_;
  int place_ = -1;
};

}  // namespace zsurf
