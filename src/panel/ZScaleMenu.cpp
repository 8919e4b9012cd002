// View > Height scale: the heights drawn true to the x and y units (the
// start-up's), fitted to the function limits, or at a factor typed into a
// dialog. Each choice is an option like the others: one undo step, kept in
// sessions.

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

#include "panel/ControlPanel.h"
#include "panel/MessageDialog.h"
#include "plot/ZScale.h"

namespace zsurf {

void TControl_Panel::BuildZScaleMenu() {
  QMenu* choices = Draw3D->ViewMenu()->addMenu("&Height scale");
  auto* group = new QActionGroup(choices);
  const auto add = [&](const QString& text) {
    QAction* item = choices->addAction(text);
    item->setCheckable(true);
    group->addAction(item);
    return item;
  };
  zScaleTrueItem_ = add("&True (1:1)");
  zScaleFitItem_ = add("&Fit");
  zScaleFactorItem_ = add("F&actor...");
  const auto choose = [this](const ZScaleChoice& choice) {
    PictureOptions options = options_;
    options.ZScale = choice;
    SetOptions(options);
  };
  connect(zScaleTrueItem_, &QAction::triggered, this, [choose] { choose({}); });
  connect(zScaleFitItem_, &QAction::triggered, this, [choose] { choose({1, true}); });
  connect(zScaleFactorItem_, &QAction::triggered, this, &TControl_Panel::AskZScale);
  ShowZScaleInMenu();
}

// The factor item names a factor other than 1 while it is the one drawn.
void TControl_Panel::ShowZScaleInMenu() {
  if (!zScaleFactorItem_) return;
  const ZScaleChoice& choice = options_.ZScale;
  const bool other = !choice.Fit && choice.Factor != 1;
  zScaleTrueItem_->setChecked(!choice.Fit && !other);
  zScaleFitItem_->setChecked(choice.Fit);
  zScaleFactorItem_->setChecked(other);
  zScaleFactorItem_->setText(
      other ? QString("F&actor %1...").arg(QString::fromStdString(ZScaleText(choice)))
            : QString("F&actor..."));
}

// The dialog starts from the factor drawn; a text that is neither a positive
// number nor "fit" is refused with a word why, and nothing changes.
void TControl_Panel::AskZScale() {
  ShowZScaleInMenu();  // the item stays marked as it was until a choice is made
  const DrawingHeld held(*this);
  bool accepted = false;
  const QString text = QInputDialog::getText(
      Draw3D.get(), "Height scale",
      "Heights drawn this many times as tall (a number above 0, or fit):", QLineEdit::Normal,
      QString::fromStdString(ZScaleText(options_.ZScale)), &accepted);
  if (!accepted) return;
  const std::optional<ZScaleChoice> choice = ReadZScale(text.toStdString());
  if (!choice) {
    ShowError(Draw3D.get(), "The height scale is a number above 0, or fit.");
    return;
  }
  PictureOptions options = options_;
  options.ZScale = *choice;
  SetOptions(options);
}

}  // namespace zsurf
