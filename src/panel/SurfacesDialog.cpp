/*
 * Shows a picture's surfaces as rows of a grid and turns each edit into a new list for the owner.
 * The handlers copy the current list, alter the copy and pass it to Change, which stores it,
 * brings the rows into line and only then calls the owner's callback. Lists from outside come in
 * through ShowSurfaces and reach the same row update. Rows match the list by position, so they are
 * added and dropped only at the end, and each handler keeps its index for life.
 */
#include "panel/SurfacesDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/FormulaErrorShown.h"
#include "panel/VisibleTextValidator.h"
#include "plot/SurfacePalette.h"

namespace zsurf {

namespace {

constexpr int SwatchSide = 14;
constexpr int FormulaWidth = 280;

QColor ColourOf(PixelColour colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

// A square of the surface's colour.
QLabel* NewSwatch(QWidget* parent, int surface) {
  auto* swatch = new QLabel(parent);
  QPixmap square(SwatchSide, SwatchSide);
  square.fill(ColourOf(SurfaceColour(surface)));
  swatch->setPixmap(square);
  swatch->setObjectName(QString("SurfaceColour%1").arg(surface + 1));
  return swatch;
}

}  // namespace

SurfacesDialog::SurfacesDialog(QWidget* parent, Apply apply)
    : QDialog(parent), apply_(std::move(apply)) {
  setObjectName("Surfaces");
  setWindowTitle("Surfaces");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new QGridLayout;
  layout->addLayout(grid_);
  // The formula field's surface: always drawn, changed in the panel only.
  grid_->addWidget(new QLabel("1:", this), 0, 0);
  grid_->addWidget(NewSwatch(this, 0), 0, 1);
  first_ = new QLineEdit(this);
  first_->setObjectName("SurfaceFormula1");
  first_->setReadOnly(true);
  first_->setMinimumWidth(FormulaWidth);
  QPalette red = first_->palette();
  red.setColor(QPalette::Text, ColourOf(FirstSurfaceColour));
  first_->setPalette(red);
  first_->setToolTip("The formula field's surface: its formula is the control panel's.");
  grid_->addWidget(first_, 0, 2);
  grid_->setColumnStretch(2, 1);

  auto* buttons = new QHBoxLayout;
  add_ = new QPushButton("&Add", this);
  add_->setObjectName("AddSurface");
  auto* close = new QPushButton("&Close", this);
  // Enter finishes a formula's edit; it presses no button.
  for (QPushButton* button : {add_, close}) button->setAutoDefault(false);
  buttons->addWidget(add_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(add_, &QPushButton::clicked, this, [this] {
    std::vector<FurtherSurface> further = further_;
    further.push_back({NewFormula, true});
    Change(std::move(further));
    QLineEdit* added = rows_.back().formula;
    added->setFocus(Qt::OtherFocusReason);
    added->selectAll();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  // With no further surfaces yet this makes no rows; it sets Add's state and the window's size.
  ShowRows();
}

// Appends the widgets for the next position. For the first further surface index is 0: grid row 1,
// below the formula field's surface, label "2:", colour 1 counted from 0, and object names ending
// in 2.
void SurfacesDialog::AddRow() {
  const std::size_t index = rows_.size();
  const int gridRow = int(index) + 1;
  Row row;
  row.number = new QLabel(QString("%1:").arg(index + 2), this);
  row.swatch = NewSwatch(this, int(index) + 1);
  row.formula = new QLineEdit(this);
  row.formula->setObjectName(QString("SurfaceFormula%1").arg(index + 2));
  row.formula->setMinimumWidth(FormulaWidth);
  KeepVisibleText(*row.formula);
  row.shown = new QCheckBox("S&hown", this);
  row.shown->setObjectName(QString("SurfaceShown%1").arg(index + 2));
  row.remove = new QPushButton("&Remove", this);
  row.remove->setObjectName(QString("SurfaceRemove%1").arg(index + 2));
  row.remove->setAutoDefault(false);
  grid_->addWidget(row.number, gridRow, 0);
  grid_->addWidget(row.swatch, gridRow, 1);
  grid_->addWidget(row.formula, gridRow, 2);
  grid_->addWidget(row.shown, gridRow, 3);
  grid_->addWidget(row.remove, gridRow, 4);
  connect(row.formula, &QLineEdit::editingFinished, this,
          [this, index] { FormulaFinished(index); });
  // Listens to clicked, not toggled: setChecked in ShowRows emits toggled too, which would send
  // the program's own updates back as changes.
  connect(row.shown, &QCheckBox::clicked, this, [this, index](bool shown) {
    if (index >= further_.size() || further_[index].Shown == shown) return;
    std::vector<FurtherSurface> further = further_;
    further[index].Shown = shown;
    Change(std::move(further));
  });
  connect(row.remove, &QPushButton::clicked, this, [this, index] {
    if (index >= further_.size()) return;
    std::vector<FurtherSurface> further = further_;
    further.erase(further.begin() + std::ptrdiff_t(index));
    Change(std::move(further));
  });
  rows_.push_back(row);
}

// Rows are kept while their surfaces are: an edit under way keeps its focus
// and its cursor when another row changes.
void SurfacesDialog::ShowRows() {
  while (rows_.size() < further_.size()) AddRow();
  // Removing a surface from the middle still drops the last row. With three rows, removing the
  // second moves the third's formula and Shown up into row two, and the third row's widgets go.
  while (rows_.size() > further_.size()) {
    const Row& row = rows_.back();
    // The row's own Remove may be the button being clicked.
    for (QWidget* widget : std::initializer_list<QWidget*>{row.number, row.swatch, row.formula,
                                                           row.shown, row.remove}) {
      grid_->removeWidget(widget);
      widget->hide();
      // Deletion waits for the event loop, so a button still emitting its click is not destroyed
      // under it.
      widget->deleteLater();
    }
    rows_.pop_back();
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const QString formula = QString::fromStdString(further_[i].Formula);
    // Even an equal text set again would move the cursor to the end, so only a different one is
    // written.
    if (rows_[i].formula->text() != formula) rows_[i].formula->setText(formula);
    rows_[i].shown->setChecked(further_[i].Shown);
  }
  // The 1 added counts the formula field's surface.
  add_->setEnabled(further_.size() + 1 < std::size_t(SurfacesMost));
  adjustSize();
}

void SurfacesDialog::ShowSurfaces(const QString& first,
                                  const std::vector<FurtherSurface>& further) {
  if (first_->text() != first) {
    first_->setText(first);
    first_->setCursorPosition(0);
  }
  // An owner that answers Change with the same list stops here, even if it passes back the very
  // reference it was given.
  if (further == further_ && rows_.size() == further_.size()) return;
  further_ = further;
  ShowRows();
}

void SurfacesDialog::Change(std::vector<FurtherSurface> further) {
  further_ = std::move(further);
  ShowRows();
  apply_(further_);
}

// Leaving the field also ends an edit, so unchanged text is ignored. The range check covers a
// dropped row whose edit loses focus as it is hidden: the list is already shorter by then.
void SurfacesDialog::FormulaFinished(std::size_t row) {
  if (row >= further_.size()) return;
  const std::string formula = rows_[row].formula->text().toStdString();
  if (formula == further_[row].Formula) return;
  std::vector<FurtherSurface> further = further_;
  further[row].Formula = formula;
  Change(std::move(further));
}

// Testing n >= 1 first keeps n - 1 from wrapping at 0.
QLineEdit* SurfacesDialog::FormulaEdit(std::size_t n) const {
  return n >= 1 && n <= rows_.size() ? rows_[n - 1].formula : nullptr;
}

void SurfacesDialog::SelectPlace(std::size_t n, const std::string& formula, FormulaPlace place) {
  show();
  raise();
  activateWindow();
  if (QLineEdit* edit = FormulaEdit(n)) SelectFormulaPlace(*edit, formula, place);
}

}  // namespace zsurf
