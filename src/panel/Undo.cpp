// Undo and redo over what the picture depends on: the fields' texts and the
// View options of each picture drawn. A step is recorded when a picture is
// drawn from texts or options other than the last picture's; the frames of
// one drag, of a quick run of wheel notches or keys, or of one Play merge into
// one step. Undo and redo write the texts and options back and draw as Start
// does, so the picture is the one Start draws for them.

#include <QGuiApplication>
#include <QMenu>
#include <QUndoCommand>

#include "panel/ControlPanel.h"

namespace zsurf {

class StateChange : public QUndoCommand {
 public:
  StateChange(TControl_Panel& panel, TControl_Panel::PanelState before,
              TControl_Panel::PanelState after, TControl_Panel::Change kind, long group)
      : panel_(panel),
        before_(std::move(before)),
        after_(std::move(after)),
        kind_(kind),
        group_(group) {
    setText(Name(kind));
  }

  void undo() override { panel_.RestoreState(before_); }
  void redo() override {
    // The first redo is the push: the panel already shows the state.
    if (pushed_) panel_.RestoreState(after_);
    pushed_ = true;
  }
  int id() const override {
    return kind_ == TControl_Panel::Change::Explore || kind_ == TControl_Panel::Change::Play ? 1
                                                                                             : -1;
  }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const StateChange*>(other);
    if (next->kind_ != kind_ || next->group_ != group_) return false;
    after_ = next->after_;
    // A gesture that ended where it began is no step.
    setObsolete(after_ == before_);
    return true;
  }

 private:
  static QString Name(TControl_Panel::Change kind) {
    using Change = TControl_Panel::Change;
    switch (kind) {
      case Change::Start:
        return "Start";
      case Change::Explore:
        return "Turn, zoom or move";
      case Change::Option:
        return "View option";
      case Change::Home:
        return "Home";
      case Change::Fit:
        return "Fit";
      case Change::Play:
        return "Play";
      case Change::Session:
        return "Open session";
      case Change::Pin:
        return "Pin marker";
      case Change::ClearMarkers:
        return "Clear markers";
      case Change::Surfaces:
        return "Surfaces";
    }
    return {};
  }

  TControl_Panel& panel_;
  TControl_Panel::PanelState before_, after_;
  TControl_Panel::Change kind_;
  long group_;
  bool pushed_ = false;
};

void TControl_Panel::BuildEditMenu() {
  QMenu* edit = Draw3D->EditMenu();
  QAction* undo = undo_.createUndoAction(this, "&Undo");
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undo_.createRedoAction(this, "&Redo");
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  edit->addAction(undo);
  edit->addAction(redo);
}

// Turning, zooming and moving: a request continues the gesture of the last
// one while its drag lasts, or while requests follow each other quickly;
// the frame that draws it may come after the drag's end.
void TControl_Panel::NoteExplore() {
  pendingChange_ = Change::Explore;
  const bool held = QGuiApplication::mouseButtons() != Qt::NoButton;
  // A drag's moves continue while its button is held; wheel notches and keys
  // while they come quickly; the one never continues the other.
  const bool continues = lastExplore_.isValid() && !dragEnded_ && held == lastExploreHeld_ &&
                         (held || lastExplore_.elapsed() < BurstMilliseconds);
  if (!continues) ++exploreGesture_;
  dragEnded_ = false;
  lastExploreHeld_ = held;
  lastExplore_.start();
}

TControl_Panel::PanelState TControl_Panel::CurrentState() const {
  PanelState state;
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    state.texts[IndexOf(field.field)] = FieldText(field.field);
  }
  state.options = options_;
  return state;
}

void TControl_Panel::RecordPicture(Change kind) {
  pendingChange_.reset();
  PanelState state = CurrentState();
  if (restoring_ || !drawnState_) {
    drawnState_ = std::move(state);
    return;
  }
  if (state == *drawnState_) return;
  // The frames of one gesture or one Play share a group; a step merges into
  // the last one of its kind and group.
  const long group = kind == Change::Explore ? exploreGesture_
                     : kind == Change::Play  ? playRun_
                                             : 0;
  PanelState before = std::exchange(*drawnState_, state);
  undo_.push(new StateChange(*this, std::move(before), std::move(state), kind, group));
}

void TControl_Panel::RestoreState(const PanelState& state) {
  restoring_ = true;
  StopPlay();
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    SetFieldText(field.field, state.texts[IndexOf(field.field)]);
  }
  SetOptions(state.options);
  // The texts are the program's: the upper y stays as it was drawn.
  upperYPending_ = false;
  interactionBroken_ = false;
  Plocha();
  restoring_ = false;
  drawnState_ = state;
}

}  // namespace zsurf
