#pragma once
// The explorer's model: the picture shown (a picture::State), the picture's size on the screen,
// the history of changes, the animation and the theme's own view for "Home". Every change the
// user makes goes through here; the widgets only turn input into these calls and draw what the
// render worker makes of State().

#include <cstdint>
#include <string>

#include "explorer/Animator.h"
#include "explorer/History.h"
#include "explorer/View.h"
#include "themes/PictureState.h"

namespace explorer {

// What a pixel of the picture shows: its start point and escape count.
struct Probe {
  float x = 0;
  float y = 0;
  int count = 0;
};

class Explorer {
 public:
  Explorer();

  const picture::State& State() const { return state_; }
  // Bumped by every change of State(): a new picture is due.
  std::uint64_t Revision() const { return revision_; }
  // The picture's name: the theme's, "Start map", or "New" after generation.
  const std::string& Name() const { return name_; }
  void Rename(const std::string& name) {
    name_ = name;
    ++revision_;
  }

  // The picture's size in device pixels.
  void Resize(int width, int height) { view_ = View(width, height); }
  const View& CurrentView() const { return view_; }

  // A new picture (a theme, the start map, a generated one): its view becomes Home's. The
  // change is undoable like any other.
  void Open(const picture::State& state, const std::string& name, double seconds);

  // Navigation. `seconds` is the clock, for merging bursts in the history.
  void ZoomAt(double x, double y, double factor, ChangeKind kind, double seconds);
  void ZoomAtCentre(double factor, ChangeKind kind, double seconds);
  // A drag: begun at a press, moved to offsets from the press, one step of the history.
  void BeginDrag();
  void DragTo(double dx, double dy, double seconds);
  void EndDrag();
  void PanBy(double dx, double dy, ChangeKind kind, double seconds);
  void ZoomToBox(double x0, double y0, double x1, double y1, double seconds);
  void RecentreAt(int px, int py, double seconds);
  // Back to the view the picture was opened with.
  void Home(double seconds);

  // Any other change of the picture (colours, limit, coefficients): `change` applied to a
  // copy of the state; nothing recorded when it changes nothing.
  template <class F>
  void Change(F change, ChangeKind kind, double seconds) {
    picture::State next = state_;
    change(next);
    Set(next, kind, seconds);
  }
  // A gesture (a marker dragged round the hue ring): the changes from here to EndGesture are
  // one step of the history.
  ChangeKind BeginGesture() { return {ChangeKind::Gesture, ++gestures_}; }

  // Both stop the animation, so that the picture gone back to stays.
  void Undo();
  void Redo();
  const History& Steps() const { return history_; }

  Animator& Animation() { return animator_; }
  const Animator& Animation() const { return animator_; }
  // Starts or stops the animation; starting is one step of the history (undo goes back to
  // where it started, and stops it).
  void Animate(bool run, double seconds);
  // "Back".
  void ReverseAnimation();
  // The ticks due by `seconds`; true when the state moved.
  bool Advance(double seconds);
  // One tick now, running or not.
  void TickAnimation();

  // Min Colors and Auto, as the window's "Generation" group holds them.
  int MinColors = 3;
  bool AutoNew = true;

  // The start point and count of pixel (px, py) of a picture of `state` at the view's size.
  Probe ProbeAt(const picture::State& state, int px, int py) const;

 private:
  void Set(const picture::State& next, ChangeKind kind, double seconds);

  picture::State state_;
  picture::State home_;
  std::string name_;
  View view_{1, 1};
  History history_;
  Animator animator_;
  std::uint64_t revision_ = 0;
  std::uint64_t gestures_ = 0;
  // The drag under way: the state at its press, and its step of the history.
  picture::State dragFrom_;
  ChangeKind drag_;
  bool dragging_ = false;
};

}  // namespace explorer
