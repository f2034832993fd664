// The explorer's model: the history of changes, Home, and the animation tick for tick the
// window's.
#include <gtest/gtest.h>

#include "explorer/Explorer.h"
#include "explorer/History.h"
#include "explorer/Recent.h"
#include "render/RenderSupport.h"
#include "render/Session.h"

namespace {

using explorer::ChangeKind;
using explorer::Explorer;
using explorer::History;

picture::State Scaled(float scale) {
  picture::State s = picture::StartState();
  s.Scale = scale;
  return s;
}

TEST(History, UndoAndRedoWalkTheSteps) {
  History h;
  EXPECT_FALSE(h.Undo(Scaled(1)));
  h.Record(Scaled(1), {}, 0);
  h.Record(Scaled(2), {}, 0.1);
  // Current 3: back to 2, back to 1, forward to 2, forward to 3.
  EXPECT_EQ(h.Undo(Scaled(3))->Scale, 2);
  EXPECT_EQ(h.Undo(Scaled(2))->Scale, 1);
  EXPECT_FALSE(h.Undo(Scaled(1)));
  EXPECT_EQ(h.Redo(Scaled(1))->Scale, 2);
  EXPECT_EQ(h.Redo(Scaled(2))->Scale, 3);
  EXPECT_FALSE(h.Redo(Scaled(3)));
  // A new change after going back forgets what lay ahead.
  EXPECT_EQ(h.Undo(Scaled(3))->Scale, 2);
  h.Record(Scaled(2), {}, 1);
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.UndoSteps(), 2u);
}

TEST(History, BurstsAndGesturesAreOneStep) {
  History h;
  const ChangeKind wheel{ChangeKind::Wheel};
  // Three notches within the burst time, then a pause, then one more.
  h.Record(Scaled(1), wheel, 0);
  h.Record(Scaled(2), wheel, 0.3);
  h.Record(Scaled(3), wheel, 0.9);
  h.Record(Scaled(4), wheel, 0.9 + History::BurstSeconds + 0.1);
  EXPECT_EQ(h.UndoSteps(), 2u);
  EXPECT_EQ(h.Undo(Scaled(5))->Scale, 4);
  EXPECT_EQ(h.Undo(Scaled(4))->Scale, 1);
  // Another kind between two notches splits them; so does an undo.
  h.Clear();
  h.Record(Scaled(1), wheel, 0);
  h.Record(Scaled(2), {ChangeKind::Keys}, 0.1);
  h.Record(Scaled(3), wheel, 0.2);
  EXPECT_EQ(h.UndoSteps(), 3u);
  // A gesture is one step however long it lasts; the next gesture is another.
  h.Clear();
  for (int i = 0; i < 5; ++i) h.Record(Scaled(1.0f + i), {ChangeKind::Gesture, 7}, i * 10.0);
  h.Record(Scaled(9), {ChangeKind::Gesture, 8}, 60);
  EXPECT_EQ(h.UndoSteps(), 2u);
  EXPECT_EQ(h.Undo(Scaled(10))->Scale, 9);
  EXPECT_EQ(h.Undo(Scaled(9))->Scale, 1);
}

TEST(History, ForgetsTheOldestBeyondItsLength) {
  History h;
  for (std::size_t i = 0; i < History::MostSteps + 5; ++i) h.Record(Scaled(static_cast<float>(i)), {}, i);
  EXPECT_EQ(h.UndoSteps(), History::MostSteps);
  std::optional<picture::State> s = Scaled(-1);
  while (h.CanUndo()) s = h.Undo(*s);
  EXPECT_EQ(s->Scale, 5);
}

TEST(RecentList, NewestFirstOnceEachAndNoMoreThanItKeeps) {
  explorer::RecentList r({"b", "a"});
  r.Add("c");
  r.Add("a");
  r.Add("");
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"a", "c", "b"}));
  for (int i = 0; i < 20; ++i) r.Add(std::to_string(i));
  EXPECT_EQ(r.Items().size(), explorer::RecentList::Most);
  EXPECT_EQ(r.Items().front(), "19");
  r.Remove("19");
  EXPECT_EQ(r.Items().front(), "18");
}

TEST(Explorer, EveryChangeUndoesToThePictureBeforeIt) {
  Explorer e;
  e.Resize(640, 480);
  const picture::State start = e.State();
  e.ZoomAt(100, 100, 0.8, {ChangeKind::Wheel}, 0);
  e.ZoomAt(100, 100, 0.8, {ChangeKind::Wheel}, 0.1);
  const picture::State zoomed = e.State();
  e.BeginDrag();
  for (int i = 1; i <= 10; ++i) e.DragTo(3.0 * i, -2.0 * i, 1 + i * 0.01);
  e.EndDrag();
  const picture::State dragged = e.State();
  e.Change([](picture::State& s) { s.HueEnd = 3; }, {}, 2);
  e.Change([](picture::State& s) { s.HueEnd = 3; }, {}, 3);  // changes nothing: no step
  e.ZoomToBox(10, 10, 200, 100, 4);
  e.RecentreAt(5, 5, 5);
  EXPECT_EQ(e.Steps().UndoSteps(), 5u);

  e.Undo();
  e.Undo();
  e.Undo();
  EXPECT_EQ(e.State(), dragged);
  e.Undo();
  EXPECT_EQ(e.State(), zoomed);
  e.Undo();
  EXPECT_EQ(e.State(), start);
  e.Redo();
  EXPECT_EQ(e.State(), zoomed);
}

TEST(Explorer, HomeGoesBackToTheOpenedPicturesView) {
  Explorer e;
  e.Resize(300, 300);
  picture::State theme = picture::StartState();
  theme.Scale = 2.5f;
  theme.CentreX = -0.25f;
  e.Open(theme, "Spiral", 0);
  EXPECT_EQ(e.Name(), "Spiral");
  e.ZoomAt(10, 20, 0.5, {}, 1);
  e.PanBy(5, 5, {}, 2);
  e.Change([](picture::State& s) { s.Square = true; }, {}, 3);
  e.Home(4);
  EXPECT_EQ(e.State().Scale, 2.5f);
  EXPECT_EQ(e.State().CentreX, -0.25f);
  EXPECT_TRUE(e.State().Square);  // the colours stay
  e.Undo();
  EXPECT_NE(e.State().Scale, 2.5f);
}

// The window's main window and the explorer animate the same picture tick by tick.
TEST(Explorer, AnimationTicksAreTheWindowsTicks) {
  render::WindowSession session;
  TMainForm& m = session.Main();
  Explorer e;
  // Scale mode from the start, through both turning points, "Back" on the way.
  for (int tick = 1; tick <= 420; ++tick) {
    if (tick == 200) {
      m.Turn(m.ButtonBack);
      e.ReverseAnimation();
    }
    session.Tick();
    e.TickAnimation();
    ASSERT_EQ(e.State().Scale, m.Scale) << "tick " << tick;
    ASSERT_EQ(e.Animation().ZoomFactor(), m.ZoomFactor) << "tick " << tick;
  }
  // Coeff mode on a theme's weights and step, turned back half-way.
  session.LoadTheme(catalog::FormatRecord(rendertest::Julia()), 0);
  e.Open(picture::Loaded(rendertest::Julia()), "Julia", 0);
  e.Animation().SetMode(explorer::AnimationMode::Coeff);
  m.AnimateScale = false;
  for (int tick = 1; tick <= 60; ++tick) {
    if (tick == 30) {
      m.Turn(m.ButtonBack);
      e.ReverseAnimation();
    }
    session.Tick();
    e.TickAnimation();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(e.State().Coef[i], m.Coef[i]) << "tick " << tick << " coef " << i;
    ASSERT_EQ(e.State().Step, m.Step);
  }
}

TEST(Explorer, TicksFollowTheClockAndAreOneStepOfTheHistory) {
  Explorer e;
  e.Animation().SetSpeed(50, 0);
  EXPECT_FALSE(e.Advance(1));  // not running
  e.Animate(true, 10);
  EXPECT_FALSE(e.Advance(10.01));
  EXPECT_TRUE(e.Advance(10.5));  // 25 ticks
  picture::State expected = picture::StartState();
  explorer::Animator a;
  for (int i = 0; i < 25; ++i) a.Tick(expected);
  EXPECT_EQ(e.State().Scale, expected.Scale);
  // After a stall the animation goes on from where it was, at most a burst of ticks at once.
  const float before = e.State().Scale;
  e.Advance(1000);
  picture::State after = picture::StartState();
  after.Scale = before;
  for (int i = 0; i < explorer::Animator::MostTicksAtOnce; ++i) a.Tick(after);
  EXPECT_EQ(e.State().Scale, after.Scale);
  // Undo goes back to where the animation started, and stops it.
  e.Undo();
  EXPECT_EQ(e.State(), picture::StartState());
  EXPECT_FALSE(e.Animation().Running());
}

}  // namespace
