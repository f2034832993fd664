#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "toolkit/FileReplacement.h"
#include "app/Settings.h"
#include "app/StartValues.h"
#include "support/Processes.h"
#include "support/SmallFileSystem.h"
#include "support/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace {

struct SettingsFile : ::testing::Test {
  fs::path dir;
  std::string path;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quadrivia-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "ini.dat").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(SettingsFile, MissingFileIsCreatedHoldingZeroAndOne) {
  const IniSettings s = ReadOrCreateSettings(path);
  EXPECT_EQ(s.HelpLanguage, 0);
  EXPECT_EQ(s.IniReserved, 1);
  EXPECT_EQ(Read(), "0 1");
}

TEST_F(SettingsFile, ReadsAsPercentIPercentI) {
  struct {
    const char* text;
    int language, reserved;
  } cases[] = {
      {"1 7", 1, 7},        {"2 5", 2, 5},         {"", 0, 0},         {"   \r\n", 0, 0},
      {"1", 1, 0},          {"garbage", 0, 0},     {"1 x", 1, 0},      {"0x1 010", 1, 8},
      {"-3\r\n\t4", -3, 4}, {"7xyz 9", 7, 0},      {"99999999999 1", 2147483647, 1},
  };
  for (const auto& c : cases) {
    Write(c.text);
    const IniSettings s = ReadOrCreateSettings(path);
    EXPECT_EQ(s.HelpLanguage, c.language) << c.text;
    EXPECT_EQ(s.IniReserved, c.reserved) << c.text;
    EXPECT_EQ(Read(), c.text) << "reading never rewrites the file";
  }
}

TEST_F(SettingsFile, WriteBackReplacesTheContent) {
  Write("1 7 and more text");
  IniSettings s = ReadOrCreateSettings(path);
  EXPECT_TRUE(WriteSettings(s, path));
  EXPECT_EQ(Read(), "1 7");
  s.HelpLanguage = -12;
  EXPECT_TRUE(WriteSettings(s, path));
  EXPECT_EQ(Read(), "-12 7");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SettingsFile, UncreatableFileKeepsTheDefaults) {
  const std::string nowhere = (dir / "no-such-folder" / "ini.dat").string();
  const IniSettings s = ReadOrCreateSettings(nowhere);
  EXPECT_EQ(s.HelpLanguage, 0);
  EXPECT_EQ(s.IniReserved, 1);
  EXPECT_FALSE(WriteSettings(s, nowhere));
  EXPECT_FALSE(fs::exists(nowhere));
}

// ini.dat holds two integers: whatever stands in its place, a FIFO that no one writes, a
// device that never ends, a folder, a file of a gigabyte, is refused or read no further than
// those need, at once, and left as it is.
TEST_F(SettingsFile, WhatIsNotASettingsFileIsRefusedAtOnceAndLeftAlone) {
  const struct {
    const char* what;
    std::function<void()> make;
    std::string problem;  // at start-up; empty: read, as values
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
       "not a regular file (a FIFO). The settings start from 0 and 1, and the file is left as it is."},
      {"folder", [&] { fs::create_directory(path); },
       "Is a directory. The settings start from 0 and 1, and the file is left as it is."},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); },
       "not a regular file (a device). The settings start from 0 and 1, and the file is left as it is."},
      {"a gigabyte",
       [&] {
         Write("1 7");
         fs::resize_file(path, std::uintmax_t{1} << 30);  // sparse: nothing to write, all to read
       },
       ""},
  };
  for (const auto& c : cases) {
    fs::remove(path);
    c.make();
    const auto started = std::chrono::steady_clock::now();
    std::string problem;
    const IniSettings s = ReadOrCreateSettings(path, &problem);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.what;
      EXPECT_EQ(s.HelpLanguage, 1) << c.what;
      EXPECT_EQ(s.IniReserved, 7) << c.what;
    } else {
      EXPECT_EQ(problem, "Cannot read '" + path + "': " + c.problem) << c.what;
      EXPECT_EQ(s.HelpLanguage, 0) << c.what;
      EXPECT_EQ(s.IniReserved, 1) << c.what;
      // Nor is anything written in its place at the end.
      std::string unwritten;
      EXPECT_FALSE(WriteSettings({1, 2}, path, &unwritten)) << c.what;
      EXPECT_NE(unwritten.find("could not be written: "), std::string::npos) << unwritten;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.what;
    EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{}) << c.what;
  }
  EXPECT_TRUE(fs::is_symlink(path) || fs::exists(path));
}

// A settings file this process may not read (a user's own choice of permissions) keeps its
// bytes: only a missing file is made.
TEST_F(SettingsFile, AnUnreadableFileKeepsItsBytes) {
  Write("1 7");
  fs::permissions(path, fs::perms::none);
  fs::permissions(dir, fs::perms::all);
  const int outcome = testproc::AsOrdinaryUser([&] {
    std::string problem;
    const IniSettings s = ReadOrCreateSettings(path, &problem);
    if (s.HelpLanguage != 0 || s.IniReserved != 1) return 1;
    return problem ==
                   "Cannot read '" + path +
                       "': Permission denied. The settings start from 0 and 1, and the file is left as it is."
               ? 0
               : 2;
  });
  EXPECT_EQ(outcome, 0);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read(), "1 7");
}

// The file is written through a temporary file of this process's own, made new: a link planted
// under the name the program once used (ini.dat.tmp) or under any other never leads a write
// elsewhere. A linked ini.dat is written where it points, and stays a link; a read-only one is
// not written at all.
TEST_F(SettingsFile, WritesGoOnlyWhereTheyShould) {
  const fs::path victim = dir / "victim";
  std::ofstream(victim, std::ios::binary) << "not settings";
  fs::create_symlink(victim, path + ".tmp");
  fs::create_symlink(victim, dir / FileReplacement::TemporaryName("ini.dat", ::getpid(), 0));
  ReadOrCreateSettings(path);  // made, as it was missing
  EXPECT_TRUE(WriteSettings({1, 7}, path));
  EXPECT_EQ(Read(), "1 7");
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not settings");

  fs::remove(path);
  fs::create_directory(dir / "real");
  fs::create_symlink("real/settings", path);  // pointing at a file not made yet
  const IniSettings made = ReadOrCreateSettings(path);
  EXPECT_EQ(made.IniReserved, 1);
  EXPECT_TRUE(WriteSettings({2, 5}, path));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Read(), "2 5");
  EXPECT_EQ(TemporaryFiles(dir / "real"), std::vector<std::string>{});

  fs::permissions(dir / "real" / "settings", fs::perms::owner_read);
  std::string problem;
  EXPECT_FALSE(WriteSettings({3, 3}, path, &problem));
  EXPECT_EQ(problem, "'" + path + "' could not be written: the file is read-only.");
  EXPECT_EQ(Read(), "2 5");
}

// Two copies starting together where ini.dat is missing: the one that makes it second does not
// replace what the first has made meanwhile (here: a language chosen and written at Exit).
TEST_F(SettingsFile, AMissingFileIsMadeWithoutReplacingOneMadeMeanwhile) {
  FileReplacement first;
  ASSERT_TRUE(first.Open(path));
  ASSERT_TRUE(first.Write("0 1", 3));
  Write("1 7");  // the other copy was quicker
  EXPECT_FALSE(first.CommitNew());
  EXPECT_EQ(first.ErrorCode(), EEXIST);
  EXPECT_EQ(Read(), "1 7");
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
}

TEST_F(SettingsFile, AFullDiskSaysSoAndKeepsTheFile) {
  SmallFileSystem disk("settings");
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string full = (disk.Folder() / "ini.dat").string();
  std::ofstream(full, std::ios::binary) << "1 7";
  disk.Fill();
  std::string problem;
  EXPECT_FALSE(WriteSettings({0, 1}, full, &problem));
  EXPECT_EQ(problem, "'" + full + "' could not be written: No space left on device.");
  std::ifstream in(full, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1 7");
}

TEST(StartValues, DerivedConstants) {
  EXPECT_EQ(start::StepSpan(), 99990.0f);
  EXPECT_EQ(start::MinScale, 1e-6f);
  EXPECT_EQ(start::Scale, 9.9f);
}

}  // namespace
