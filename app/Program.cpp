/*
 * Runs the whole program: it selects the platform, clears stale temporary files, creates the five
 * forms on one application object kept at file scope, and runs its message loop. An exception from
 * form creation or from the loop is shown through that application, and the exit code stays 0.
 * DestroyForms then releases the application and nulls every global form pointer.
 */
#include "app/Program.h"

#include <filesystem>
#include <memory>

#include "app/Korvel.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "coef/Coef.h"
#include "full/Full.h"
#include "themes/Themes.h"
#include "toolkit/Application.h"
#include "toolkit/Leftovers.h"
#include "toolkit/RegularFile.h"

namespace {
std::unique_ptr<tk::Application> application;

// The folder a file of the working folder really lies in, a symbolic link followed.
std::filesystem::path FolderOf(const char* name) {
  const std::filesystem::path target = tk::FollowLinks(name);
  // An empty result or a bare file name gives "."; for example "ini.dat" has an empty parent.
  return target.empty() || target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}
}  // namespace

void RemoveLeftovers() {
  tk::RemoveStaleTemporaryFiles(".");
  tk::RemoveStaleTemporaryFiles(TFullForm::PictureFolder);
  for (const char* file : {IniFileName, "catalog.dat"}) {
    const std::filesystem::path folder = FolderOf(file);
    // "." was already cleaned above, so a file lying in the working folder is not scanned twice.
    if (folder != ".") tk::RemoveStaleTemporaryFiles(folder);
  }
}

void CreateForms() {
  // An existing application is reused, so a second call adds forms to the same object.
  if (!application) application = std::make_unique<tk::Application>();
  application->CreateForm(MainForm);
  application->CreateForm(FormKorvel);
  application->CreateForm(FullForm);
  application->CreateForm(FormThemes);
  application->CreateForm(FormCoef);
}

void DestroyForms() {
  application.reset();
  MainForm = nullptr;
  FormKorvel = nullptr;
  FullForm = nullptr;
  FormThemes = nullptr;
  FormCoef = nullptr;
}

int QuadriviaMain(tk::Platform& platform) {
  tk::UsePlatform(platform);
  RemoveLeftovers();
  try {
    CreateForms();
    application->Run();
  } catch (const std::exception& e) {
    // If creating the application itself threw, there is nothing to show the error with.
    if (application) application->ShowException(e);
  }
  DestroyForms();
  return 0;
}
