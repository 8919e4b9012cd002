#pragma once
// View > Surfaces...: the picture's surfaces in a small window of the view
// window's, which stays open while the picture is explored. Row 1 is the
// formula field's surface, read-only, in the design's red; each further
// surface has a row of its number, its colour, its formula, Shown and
// Remove; Add below makes one more, up to SurfacesMost in all.
//
// The window keeps no surfaces of its own: it shows the ones it is given,
// and hands each change to its owner as the whole new list: a formula once
// its edit is finished (Enter, or the focus leaving it), Shown, Remove, Add.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "formula/Formula.h"
#include "plot/PictureOptions.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zsurf {

class SurfacesDialog : public QDialog {
  Q_OBJECT

 public:
  using Apply = std::function<void(const std::vector<FurtherSurface>& further)>;
  SurfacesDialog(QWidget* parent, Apply apply);

  // Shows the formula field's formula in the first row and these further
  // surfaces in the rows below it.
  void ShowSurfaces(const QString& first, const std::vector<FurtherSurface>& further);
  // The formula's edit of the n-th further surface (from 1), surface n + 1.
  QLineEdit* FormulaEdit(std::size_t n) const;
  // Shows the window with the n-th further surface's formula edit focused
  // and the place of a message in its formula selected, as the formula field
  // shows it.
  void SelectPlace(std::size_t n, const std::string& formula, FormulaPlace place);

  // What a surface added starts with: the plane z = 0, typed over at once.
  static constexpr char NewFormula[] = "0";

 private:
  struct Row {
    QLabel* number;
    QLabel* swatch;
    QLineEdit* formula;
    QCheckBox* shown;
    QPushButton* remove;
  };
  void AddRow();
  void ShowRows();
  void Change(std::vector<FurtherSurface> further);
  void FormulaFinished(std::size_t row);

  Apply apply_;
  QGridLayout* grid_ = nullptr;
  QLineEdit* first_ = nullptr;
  std::vector<Row> rows_;
  std::vector<FurtherSurface> further_;
  QPushButton* add_ = nullptr;
};

}  // namespace zsurf
