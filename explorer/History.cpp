/*
 * Keeps undo states in a deque capped at MostSteps and redo states in a vector. Record merges a
 * change into the newest step when it continues the same gesture or a timely burst of the same
 * kind; Undo and Redo move the current state onto the other stack.
 */
#include "explorer/History.h"

namespace explorer {

void History::Record(const picture::State& before, ChangeKind kind, double seconds) {
  redo_.clear();
  const bool burst = kind.kind == ChangeKind::Wheel || kind.kind == ChangeKind::Keys;
  const bool sameGesture = kind.kind == ChangeKind::Gesture && last_ == kind;
  // Example: wheel notches at 10.0 and 10.5 s merge; one at 11.3 s is 0.8 s on and starts a step.
  // Since lastSeconds_ moves with every change, a burst lasts while its gaps stay short.
  const bool sameBurst = burst && last_ == kind && seconds - lastSeconds_ < BurstSeconds;
  lastSeconds_ = seconds;
  last_ = kind;
  if (!undo_.empty() && (sameGesture || sameBurst)) return;  // the step's first state stays
  undo_.push_back(before);
  // The oldest step is dropped from the front.
  if (undo_.size() > MostSteps) undo_.pop_front();
}

std::optional<picture::State> History::Undo(const picture::State& current) {
  if (undo_.empty()) return std::nullopt;
  picture::State back = undo_.back();
  undo_.pop_back();
  redo_.push_back(current);
  // Cleared so the next change after going back starts its own step rather than merging into an
  // older one.
  last_.reset();
  return back;
}

std::optional<picture::State> History::Redo(const picture::State& current) {
  if (redo_.empty()) return std::nullopt;
  picture::State forward = redo_.back();
  redo_.pop_back();
  undo_.push_back(current);
  last_.reset();
  return forward;
}

void History::Clear() {
  undo_.clear();
  redo_.clear();
  last_.reset();
}

}  // namespace explorer
