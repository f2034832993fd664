// A handler that raises an error, on the headless platform as on the Qt one: the toolkit's
// standard message is shown and the program goes on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/HeadlessPlatform.h"
#include "toolkit/Timer.h"

namespace {

TEST(Handlers, AnErrorIsShownWithTheStandardMessageAndTheProgramGoesOn) {
  tk::HeadlessPlatform platform;
  tk::UsePlatform(platform);
  tk::Form form("Form");
  tk::Button button("Button");
  button.SetParent(&form);
  tk::Edit edit("Edit");
  edit.SetParent(&form);
  tk::Timer timer("Timer");
  tk::MenuItem item("Item", "Item");
  int clicks = 0;
  button.OnClick = [&](tk::Control*) {
    if (++clicks == 1) throw std::bad_alloc();
    if (clicks == 2) throw std::runtime_error("Cannot do that");
    if (clicks == 3) throw 42;
  };
  edit.OnChange = [](tk::Control*) { throw std::length_error("basic_string::_M_create"); };
  timer.OnTimer = [](tk::Timer*) { throw std::bad_alloc(); };
  item.OnClick = [](tk::MenuItem*) { throw std::out_of_range("vector::_M_range_check"); };
  form.OnKeyDown = [](tk::Control*, tk::Key&, tk::ShiftState) { throw std::runtime_error("Key?"); };
  form.KeyPreview = true;

  const std::uint64_t errorsBefore = tk::HandlerErrors();
  for (int i = 0; i < 4; ++i) button.UserClick();
  edit.UserSetText("x");
  timer.Interval = 10;
  timer.SetEnabled(true);
  platform.Tick();
  item.UserClick();
  button.UserKeyDown(tk::VK_RETURN);
  EXPECT_EQ(platform.Messages,
            (std::vector<std::string>{"Out of memory.", "Cannot do that.", "Unknown error.",
                                      "basic_string::_M_create.", "Out of memory.", "vector::_M_range_check.",
                                      "Key?"}));
  EXPECT_EQ(tk::HandlerErrors() - errorsBefore, 7u);
  EXPECT_EQ(clicks, 4);  // the fourth click ran as any other
  EXPECT_EQ(edit.Text(), "x");
  EXPECT_TRUE(timer.Enabled());
}

// A handler set off from code, inside another, is not guarded on its own: its error ends the
// handler that set it off, as an error of that handler.
TEST(Handlers, AnErrorOfANestedHandlerEndsTheOuterOne) {
  tk::HeadlessPlatform platform;
  tk::UsePlatform(platform);
  tk::Edit edit("Edit");
  tk::Button button("Button");
  bool after = false;
  edit.OnChange = [](tk::Control*) { throw std::runtime_error("inner"); };
  button.OnClick = [&](tk::Control*) {
    edit.SetText("changed");
    after = true;
  };
  button.UserClick();
  EXPECT_EQ(platform.Messages, std::vector<std::string>{"inner."});
  EXPECT_FALSE(after);
}

}  // namespace
