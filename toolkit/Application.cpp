/*
 * Keeps track of the current application object, owns the forms it creates and destroys them
 * newest first, shows the main form and then hands control to the platform's loop, and turns an
 * error that escaped a handler into a counted message.
 */
#include "toolkit/Application.h"

#include <new>

#include "toolkit/Dialogs.h"
#include "toolkit/Platform.h"

namespace tk {

namespace {
Application* instance = nullptr;
std::uint64_t handlerErrors = 0;
}  // namespace

Application::Application() { instance = this; }

Application::~Application() {
  DestroyForms();
  // Only the object still registered clears the pointer, so an application built later stays
  // registered.
  if (instance == this) instance = nullptr;
}

Application* Application::Instance() { return instance; }

void Application::DestroyForms() {
  while (!forms_.empty()) forms_.pop_back();
  mainForm_ = nullptr;
}

void Application::Run() {
  if (!mainForm_) return;
  mainForm_->Show();
  // Showing the main form may already have ended the program; the loop is then never entered.
  if (terminated_) return;
  if (Platform* p = CurrentPlatform()) p->RunLoop();
}

void Application::Terminate() {
  // A second call does nothing, so the platform is told only once.
  if (terminated_) return;
  terminated_ = true;
  if (Platform* p = CurrentPlatform()) p->Terminate();
}

void Application::ShowException(const std::exception& e) { ShowHandlerError(&e); }

void Application::ShowException(const char* what) {
  std::string text = what && *what ? what : "Error";
  // The text always ends in a stop, question or exclamation mark: "Disk full" shows as "Disk
  // full.".
  if (text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
  ShowMessage(text);
}

std::uint64_t HandlerErrors() { return handlerErrors; }

void ShowHandlerError(const std::exception* error) {
  ++handlerErrors;
  // The library's own word for a lack of memory says little to a user. The message is the same
  // without an application object (a window built alone).
  const char* what = !error                                       ? "Unknown error"
                     : dynamic_cast<const std::bad_alloc*>(error) ? "Out of memory"
                                                                  : error->what();
  Application::ShowException(what);
}

}  // namespace tk
