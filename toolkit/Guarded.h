#pragma once
// Every handler the user sets off runs as the message loop runs it: an exception it raises is
// shown with the toolkit's standard error message and the program goes on. The User... entry
// points and the timers' ticks run their handlers so, whoever calls them: the Qt front end,
// the headless platform, a test. (Handlers raised from code, nested inside another handler,
// are not guarded again: their error ends the outer handler, as the loop would have it.)

#include <cstdint>
#include <exception>

namespace tk {

// Shows the standard message for an error that escaped a handler; nullptr: an error that is no
// std::exception.
void ShowHandlerError(const std::exception* error);
// How many errors have escaped handlers so far: tests and fuzzers, which meet the message among
// the program's own, watch this.
std::uint64_t HandlerErrors();

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ShowHandlerError(&e);
  } catch (...) {
    ShowHandlerError(nullptr);
  }
}

}  // namespace tk
