/*
 * A gtest fixture that runs each test against real Qt widgets. One QApplication is made once per
 * process and kept for all suites. Each test then gets a fresh working folder named by the process
 * id, a QtPlatform installed as the toolkit's platform, and the program's forms. TearDown undoes
 * these steps in reverse: forms before platform, then the previous folder is restored before the
 * temporary one is removed.
 */
#pragma once
// The real Qt widgets of the program's windows, built offscreen in an empty working folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Main.h"
#include "app/Program.h"
#include "frontend/qt/QtPlatform.h"

struct Frontend : ::testing::Test {
  static inline QApplication* app = nullptr;
  static void SetUpTestSuite() {
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "frontend_tests";
    static char* argv[] = {name, nullptr};
    if (!app) app = new QApplication(argc, argv);
  }
  std::filesystem::path previous, dir;
  std::unique_ptr<qtfront::QtPlatform> platform;
  void SetUp() override {
    previous = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() / ("quadrivia-frontend-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    platform = std::make_unique<qtfront::QtPlatform>(*app);
    tk::UsePlatform(*platform);
    CreateForms();
  }
  void TearDown() override {
    DestroyForms();
    platform.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  template <class W>
  W* Widget(tk::Control* c) {
    // Null when the control has no widget or its widget is not a W.
    return qobject_cast<W*>(platform->WidgetOf(*c));
  }
};
