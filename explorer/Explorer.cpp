#include "explorer/Explorer.h"

#include <algorithm>
#include <utility>

#include "engine/Map.h"

namespace explorer {

Explorer::Explorer() : state_(picture::StartState()), home_(state_), name_("Start map") {}

void Explorer::Set(const picture::State& next, ChangeKind kind, double seconds) {
  if (next == state_) return;
  history_.Record(state_, kind, seconds);
  state_ = next;
  ++revision_;
}

void Explorer::Open(const picture::State& state, const std::string& name, double seconds) {
  Set(state, {}, seconds);
  home_ = state;
  name_ = name;
  ++revision_;  // the name changed even when the picture did not
}

void Explorer::ZoomAt(double x, double y, double factor, ChangeKind kind, double seconds) {
  Set(view_.ZoomedAbout(state_, x, y, factor), kind, seconds);
}

void Explorer::ZoomAtCentre(double factor, ChangeKind kind, double seconds) {
  ZoomAt(view_.Width() / 2.0, view_.Height() / 2.0, factor, kind, seconds);
}

void Explorer::BeginDrag() {
  dragFrom_ = state_;
  drag_ = BeginGesture();
  dragging_ = true;
}

void Explorer::DragTo(double dx, double dy, double seconds) {
  if (!dragging_) return;
  // From the press's centre each time, so that rounding the float centre at every move does not
  // add up; the rest (a scale or map the animation moves meanwhile) as it is now.
  picture::State from = state_;
  from.CentreX = dragFrom_.CentreX;
  from.CentreY = dragFrom_.CentreY;
  Set(view_.Panned(from, dx, dy), drag_, seconds);
}

void Explorer::EndDrag() { dragging_ = false; }

void Explorer::PanBy(double dx, double dy, ChangeKind kind, double seconds) {
  Set(view_.Panned(state_, dx, dy), kind, seconds);
}

void Explorer::ZoomToBox(double x0, double y0, double x1, double y1, double seconds) {
  Set(view_.Boxed(state_, x0, y0, x1, y1), {}, seconds);
}

void Explorer::RecentreAt(int px, int py, double seconds) { Set(view_.Recentred(state_, px, py), {}, seconds); }

void Explorer::Home(double seconds) {
  picture::State next = state_;
  next.Scale = home_.Scale;
  next.CentreX = home_.CentreX;
  next.CentreY = home_.CentreY;
  Set(next, {}, seconds);
}

void Explorer::Undo() {
  // The picture gone back to stays: the animation would move it on at once.
  animator_.Run(false, 0);
  if (auto back = history_.Undo(state_)) {
    state_ = *back;
    ++revision_;
  }
}

void Explorer::Redo() {
  animator_.Run(false, 0);
  if (auto forward = history_.Redo(state_)) {
    state_ = *forward;
    ++revision_;
  }
}

void Explorer::Animate(bool run, double seconds) {
  if (run && !animator_.Running()) {
    // The animation's changes are one step, back to where it started; a gesture of its own.
    history_.Record(state_, BeginGesture(), seconds);
  }
  animator_.Run(run, seconds);
}

void Explorer::ReverseAnimation() {
  picture::State next = state_;
  animator_.Reverse(next);
  if (next == state_) return;
  // The step's sign is the picture's: it goes into a theme saved now.
  state_ = next;
  ++revision_;
}

bool Explorer::Advance(double seconds) {
  if (animator_.Advance(seconds, state_) == 0) return false;
  ++revision_;
  return true;
}

void Explorer::TickAnimation() {
  animator_.Tick(state_);
  ++revision_;
}

Probe Explorer::ProbeAt(const picture::State& s, int px, int py) const {
  const engine::Point p = view_.StartPoint(s, px, py);
  float coef[12];
  std::copy(s.Coef.begin(), s.Coef.end(), coef);
  return {p.x, p.y, engine::EscapeCount(coef, s.MaxIter, p.x, p.y)};
}

}  // namespace explorer
