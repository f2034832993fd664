#pragma once
// Undo and redo over the pictures the user has made: every change of the view, the map and the
// colours is a step back to the state before it. A burst of one kind of change (the notches
// of one turn of the wheel, a held key) or one gesture (a drag, a marker moved round the hue
// ring) is one step.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "themes/PictureState.h"

namespace explorer {

// What a change was, for merging the steps of a burst.
struct ChangeKind {
  enum Kind { Single, Wheel, Keys, Gesture } kind = Single;
  std::uint64_t gesture = 0;  // which gesture, for Gesture
  bool operator==(const ChangeKind&) const = default;
};

class History {
 public:
  // Changes of one kind (Wheel or Keys) less than this many seconds apart are one step.
  static constexpr double BurstSeconds = 0.7;
  // The oldest steps are forgotten beyond this many.
  static constexpr std::size_t MostSteps = 1000;

  // Before a change at time `seconds`: the state it changes from. Clears what Redo would bring
  // back, as a new change after going back does in any editor.
  void Record(const picture::State& before, ChangeKind kind, double seconds);
  // The state to go back to from `current` (which Redo then brings back), or nothing.
  std::optional<picture::State> Undo(const picture::State& current);
  std::optional<picture::State> Redo(const picture::State& current);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }
  void Clear();

 private:
  std::deque<picture::State> undo_;
  std::vector<picture::State> redo_;
  std::optional<ChangeKind> last_;  // the kind of the newest step, while it may still grow
  double lastSeconds_ = 0;
};

}  // namespace explorer
