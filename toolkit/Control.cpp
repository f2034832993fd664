/*
 * Links each control to its parent in both directions, and keeps one set of held modifier keys,
 * fed by key events, for every control's events. User mouse and key input reaches a control's
 * handlers only while the control is enabled, always run inside Guarded. Key events go to the
 * owning form first when it previews keys.
 */
#include "toolkit/Control.h"

#include <algorithm>

#include "toolkit/Form.h"
#include "toolkit/Guarded.h"
#include "toolkit/Platform.h"

namespace tk {

namespace {
// Shared by all controls, so a key pressed over one control is seen as held by another.
ShiftState heldKeys;

void TrackModifier(Key key, bool down) {
  if (key == VK_SHIFT) heldKeys.Shift = down;
  if (key == VK_CONTROL) heldKeys.Ctrl = down;
  if (key == VK_MENU) heldKeys.Alt = down;
}

ShiftState WithButton(MouseButton b) {
  ShiftState s = heldKeys;
  // The button flags name only this event's button; the modifier flags come from the shared key
  // state.
  s.Left = b == MouseButton::Left;
  s.Right = b == MouseButton::Right;
  s.Middle = b == MouseButton::Middle;
  return s;
}
}  // namespace

ShiftState CurrentShiftState() { return heldKeys; }

Control::Control(std::string name) : Name(std::move(name)) {}

Control::~Control() {
  if (Parent) {
    auto& siblings = Parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Children are left without a parent, not destroyed.
  for (Control* c : children_) c->Parent = nullptr;
}

void Control::SetParent(Control* parent) {
  // Setting the same parent again must not add a second entry to its children.
  if (Parent == parent) return;
  if (Parent) {
    auto& siblings = Parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Parent = parent;
  if (Parent) Parent->children_.push_back(this);
}

void Control::Repaint() {
  if (Platform* p = CurrentPlatform()) p->RepaintNow(*this);
}

Form* Control::OwnerForm() {
  // The walk starts with the control itself, so a form finds itself.
  for (Control* c = this; c; c = c->Parent)
    if (auto* f = dynamic_cast<Form*>(c)) return f;
  return nullptr;
}

void Control::UserMouseDown(MouseButton button, int x, int y) {
  if (!Enabled) return;
  if (OnMouseDown) Guarded([&] { OnMouseDown(this, button, WithButton(button), x, y); });
}

void Control::UserMouseMove(int x, int y) {
  if (!Enabled) return;
  if (OnMouseMove) Guarded([&] { OnMouseMove(this, heldKeys, x, y); });
}

void Control::UserMouseUp(MouseButton button, int x, int y) {
  if (!Enabled) return;
  if (OnMouseUp) Guarded([&] { OnMouseUp(this, button, WithButton(button), x, y); });
}

// A form that previews keys sees them before the focused control; a handler that sets the
// key to 0 swallows it.
void Control::UserKeyDown(Key key) {
  // Tracked before the enabled check, so releasing or pressing Shift over a disabled control still
  // keeps the key state right.
  TrackModifier(key, true);
  if (!Enabled) return;
  Guarded([&] {
    Form* form = OwnerForm();
    if (form && form != this && form->KeyPreview && form->OnKeyDown) {
      form->OnKeyDown(form, key, heldKeys);
      if (key == 0) return;
    }
    if (OnKeyDown) OnKeyDown(this, key, heldKeys);
  });
}

void Control::UserKeyUp(Key key) {
  // Taken before the release is tracked: releasing Shift reports Shift as still held.
  const ShiftState before = heldKeys;
  TrackModifier(key, false);
  if (!Enabled) return;
  Guarded([&] {
    Form* form = OwnerForm();
    if (form && form != this && form->KeyPreview && form->OnKeyUp) {
      form->OnKeyUp(form, key, before);
      if (key == 0) return;
    }
    if (OnKeyUp) OnKeyUp(this, key, before);
  });
}

}  // namespace tk
