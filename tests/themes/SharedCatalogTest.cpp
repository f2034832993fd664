// The catalogue as a file that several copies of the program share, that may be large or odd,
// and that a disk may fail to take: nothing reported done is lost, nothing unreadable is ever
// written, and every failure leaves the file as it was.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "support/Processes.h"
#include "support/SmallFileSystem.h"
#include "support/SpiralTheme.h"
#include "support/TemporaryFiles.h"
#include "themes/Catalog.h"
#include "toolkit/RegularFile.h"

namespace fs = std::filesystem;
using catalog::Problem;
using catalog::ThemeRecord;

namespace {

ThemeRecord Named(const std::string& name) {
  ThemeRecord r = SpiralTheme();
  r.Name = name;
  return r;
}

struct SharedCatalogue : ::testing::Test {
  fs::path dir;
  catalog::CatalogFiles files;
  float start = 0, end = 0;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("quadrivia-shared-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    files = catalog::CatalogFiles::In(dir);
  }
  void TearDown() override {
    tk::RegularFile::LockWait = std::chrono::milliseconds(10000);
    fs::remove_all(dir);
  }
  void Write(const std::string& text) { std::ofstream(files.Catalogue, std::ios::binary) << text; }
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Read() const { return Read(files.Catalogue); }
  std::vector<std::string> Names() const {
    return catalog::ListNames(files).value_or(std::vector<std::string>{"<none>"});
  }
};

// One copy of the program at work: it saves themes of its own, renames and deletes them by the
// position its list shows, and keeps in `live` what it was told is there. A change refused
// because the other copy moved the records meanwhile is a failure it was told of, nothing more.
int Worker(int copy, const catalog::CatalogFiles& files, std::chrono::steady_clock::time_point until,
           std::set<std::string>& live, int counts[3]) {
  std::mt19937 random(static_cast<unsigned>(copy) * 7919u + 1);
  int made = 0;
  float start = 0, end = 0;
  while (std::chrono::steady_clock::now() < until) {
    const int op = live.empty() ? 0 : static_cast<int>(random() % 3);
    if (op == 0) {
      const std::string name = "c" + std::to_string(copy) + "s" + std::to_string(made++);
      const catalog::Status saved = catalog::AppendRecord(Named(name), files);
      if (!saved) return 10;  // a save has no reason to fail here
      live.insert(name);
      ++counts[0];
      continue;
    }
    const auto names = catalog::ListNames(files);
    if (!names) return 11;
    for (const std::string& mine : live)  // nothing this copy was told is there has gone
      if (std::find(names->begin(), names->end(), mine) == names->end()) return 12;
    auto pick = live.begin();
    std::advance(pick, static_cast<long>(random() % live.size()));
    const std::string name = *pick;
    const int position = static_cast<int>(std::find(names->begin(), names->end(), name) - names->begin());
    const std::string newName = "c" + std::to_string(copy) + "r" + std::to_string(made++);
    const catalog::RewriteResult result =
        op == 1 ? catalog::RenameRecord(position, newName, start, end, files, &name)
                : catalog::DeleteRecord(position, start, end, files, &name);
    if (result.Replaced()) {
      if (!result.Found) return 13;
      live.erase(name);
      if (op == 1) live.insert(newName);
      ++counts[op];
    } else if (result.status.problem != Problem::Changed) {
      return 14;
    }
  }
  return 0;
}

// Two copies saving, renaming and deleting in one folder for a few seconds: what each was told
// is done is in the file at the end, and nothing else is.
TEST_F(SharedCatalogue, TwoCopiesAtWorkInOneFolderLoseNothing) {
  Write(catalog::FormatRecord(Named("shared")));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  pid_t pids[2];
  for (int copy = 0; copy < 2; ++copy) {
    pids[copy] = testproc::Start([&, copy] {
      std::set<std::string> live;
      int counts[3] = {0, 0, 0};
      const int outcome = Worker(copy, files, until, live, counts);
      std::ofstream out(dir / ("copy-" + std::to_string(copy)));
      for (const std::string& name : live) out << name << '\n';
      out << "counts " << counts[0] << ' ' << counts[1] << ' ' << counts[2] << '\n';
      return outcome;
    });
  }
  std::multiset<std::string> expected = {"shared"};
  for (int copy = 0; copy < 2; ++copy) {
    EXPECT_EQ(testproc::Finish(pids[copy]), 0) << "copy " << copy;
    std::ifstream in(dir / ("copy-" + std::to_string(copy)));
    std::string word;
    int saves = 0, renames = 0, deletes = 0;
    while (in >> word) {
      if (word == "counts") {
        in >> saves >> renames >> deletes;
        break;
      }
      expected.insert(word);
    }
    // Both really worked, and met each other.
    EXPECT_GT(saves, 5) << copy;
    EXPECT_GT(renames, 5) << copy;
    EXPECT_GT(deletes, 5) << copy;
  }
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()), expected);
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
}

// A copy that holds the catalogue longer than a wait is worth: the other says so and changes
// nothing; once it lets go, the other's change goes through.
TEST_F(SharedCatalogue, ACatalogueHeldByAnotherCopyIsReportedInUse) {
  Write(catalog::FormatRecord(Named("A")));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = testproc::Start([&] {
    tk::RegularFile file;
    if (!file.Open(files.Catalogue, tk::RegularFile::Access::Read, tk::FileLock::Exclusive)) return 1;
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) return 2;
    ::usleep(1500 * 1000);
    return 0;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  tk::RegularFile::LockWait = std::chrono::milliseconds(200);
  const catalog::Status saved = catalog::AppendRecord(Named("B"), files);
  EXPECT_EQ(saved.problem, Problem::InUse);
  EXPECT_EQ(catalog::Message(saved),
            "'catalog.dat' is in use by another copy of the program. Try again. The catalogue is as it was.");
  EXPECT_EQ(DeleteRecord(0, start, end, files).status.problem, Problem::InUse);
  EXPECT_EQ(Names(), std::vector<std::string>{"<none>"});  // reading waits too
  tk::RegularFile::LockWait = std::chrono::milliseconds(10000);
  EXPECT_TRUE(catalog::AppendRecord(Named("B"), files));  // waits for the holder
  EXPECT_EQ(testproc::Finish(holder), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  ::close(ready[0]);
  ::close(ready[1]);
}

// A catalogue one byte under the size bound: neither a save nor a rename can make it one the
// readers refuse. A rewrite up to the bound exactly is still read, record by record, in memory
// that does not grow with the file.
TEST_F(SharedCatalogue, OneByteUnderTheBoundNoChangeMakesItUnreadable) {
  const std::uint64_t bound = catalog::MostCatalogueBytes;
  std::string text = catalog::FormatRecord(Named("A"));
  const std::string plain = catalog::FormatRecord(Named("x"));
  const std::uint64_t records = (bound - 1 - text.size()) / plain.size();
  std::uint64_t extra = bound - 1 - text.size() - records * plain.size();
  text.reserve(bound);
  for (std::uint64_t i = 0; i < records; ++i) {
    // The last few names are longer, so that the file ends one byte under the bound.
    const std::uint64_t longer =
        i + 6 >= records ? std::min<std::uint64_t>(extra, catalog::MaxNameLength - 1) : 0;
    extra -= longer;
    text += catalog::FormatRecord(Named("x" + std::string(longer, 'y')));
  }
  ASSERT_EQ(text.size(), bound - 1);
  Write(text);

  const catalog::Status saved = catalog::AppendRecord(Named("B"), files);
  EXPECT_EQ(saved.problem, Problem::WouldGrow);
  EXPECT_EQ(
      catalog::Message(saved),
      "'catalog.dat' would grow beyond 64 MB, more than a catalogue holds. The catalogue is as it was.");
  const std::string a = "A";
  EXPECT_EQ(catalog::RenameRecord(0, "ABC", start, end, files, &a).status.problem, Problem::WouldGrow);
  EXPECT_EQ(fs::file_size(files.Catalogue), bound - 1);
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});

  EXPECT_TRUE(catalog::RenameRecord(0, "AB", start, end, files, &a).Replaced());
  EXPECT_EQ(fs::file_size(files.Catalogue), bound);
  text.clear();
  text.shrink_to_fit();
  std::uint64_t read = 0;
  const long growth = testproc::PeakGrowthKb([&] {
    if (!catalog::ForEachRecord([&](const ThemeRecord&) { ++read; }, files) || read != records + 1)
      ::_exit(3);
  });
  EXPECT_GE(growth, 0) << "the records were not all read";
  std::printf("reading a 64 MB catalogue: peak memory grew by %ld kB\n", growth);
#if !defined(__SANITIZE_ADDRESS__)  // which keeps what is freed: its figures say nothing
  EXPECT_LT(growth, 16 * 1024) << "kB";
#endif
  // And a file past the bound, made by hand, is not read at all.
  std::ofstream(files.Catalogue, std::ios::binary | std::ios::app) << ' ';
  catalog::Status status;
  EXPECT_EQ(catalog::ListNames(files, &status), std::nullopt);
  EXPECT_EQ(catalog::Message(status), "'catalog.dat' is larger than 64 MB: it is not a catalogue.");
}

// A rewrite reads and writes record by record: on 24 MB of one-letter words (each a record of
// its own, which a copy would write out whole as some 400 bytes) memory stays flat, the copy
// stops at the bound, and the file stays as it was.
TEST_F(SharedCatalogue, MemoryStaysFlatOnAFileOfOneLetterWords) {
  std::string words;
  for (int i = 0; i < 12 * 1024 * 1024; ++i) words += i % 2 ? "b\n" : "a\n";
  Write(words);
  words.clear();
  words.shrink_to_fit();
  const std::uint64_t size = fs::file_size(files.Catalogue);
  const std::string a = "a";

  const long growth = testproc::PeakGrowthKb([&] {
    if (catalog::DeleteRecord(-1, start, end, files).status.problem != Problem::WouldGrow) ::_exit(3);
    if (catalog::RenameRecord(4, "Renamed", start, end, files, &a).status.problem != Problem::WouldGrow)
      ::_exit(4);
  });
  EXPECT_GE(growth, 0) << "the rewrites did not end as they should";
  std::printf("two rewrites of 24 MB of one-letter words: peak memory grew by %ld kB\n", growth);
#if !defined(__SANITIZE_ADDRESS__)  // which keeps what is freed: its figures say nothing
  EXPECT_LT(growth, 16 * 1024) << "kB";
#endif
  EXPECT_EQ(fs::file_size(files.Catalogue), size);
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
}

// A catalog.dat that is a symbolic link keeps being one: the rewrite replaces the file it
// points at, in that file's folder.
TEST_F(SharedCatalogue, ALinkedCatalogueKeepsItsLinkAndItsTargetTakesTheChange) {
  fs::create_directory(dir / "elsewhere");
  const fs::path target = dir / "elsewhere" / "themes.dat";
  std::ofstream(target, std::ios::binary)
      << catalog::FormatRecord(Named("A")) + catalog::FormatRecord(Named("B"));
  fs::create_symlink("elsewhere/themes.dat", files.Catalogue);
  const std::string a = "A";
  ASSERT_TRUE(catalog::RenameRecord(0, "Renamed", start, end, files, &a).Replaced());
  ASSERT_TRUE(catalog::AppendRecord(Named("C"), files));
  const std::string b = "B";
  ASSERT_TRUE(catalog::DeleteRecord(1, start, end, files, &b).Replaced());
  EXPECT_TRUE(fs::is_symlink(files.Catalogue));
  EXPECT_EQ(fs::read_symlink(files.Catalogue), "elsewhere/themes.dat");
  EXPECT_EQ(Read(target), catalog::FormatRecord(Named("Renamed")) + catalog::FormatRecord(Named("C")));
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
  EXPECT_EQ(TemporaryFiles(dir / "elsewhere"), std::vector<std::string>{});
}

// Nobody may write a read-only catalogue, not even the superuser's copy of the program.
TEST_F(SharedCatalogue, AReadOnlyCatalogueIsNotChanged) {
  const std::string text = catalog::FormatRecord(Named("A")) + catalog::FormatRecord(Named("B"));
  Write(text);
  fs::permissions(files.Catalogue, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string a = "A";
  EXPECT_EQ(catalog::AppendRecord(Named("C"), files).problem, Problem::ReadOnly);
  EXPECT_EQ(catalog::RenameRecord(0, "New", start, end, files, &a).status.problem, Problem::ReadOnly);
  EXPECT_EQ(catalog::DeleteRecord(0, start, end, files, &a).status.problem, Problem::ReadOnly);
  EXPECT_EQ(catalog::DeleteRecord(-1, start, end, files).status.problem, Problem::ReadOnly);
  EXPECT_EQ(Read(), text);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));  // still read
  // The same for a user who is not the superuser, whose open itself is refused.
  EXPECT_EQ(testproc::AsOrdinaryUser([&] {
              return catalog::AppendRecord(Named("C"), files).problem == Problem::ReadOnly ? 0 : 1;
            }),
            0);
  EXPECT_EQ(Read(), text);
}

// A disk that is really full (a small tmpfs): a save and a rewrite say that the file could not be
// written and why, and it stays as it was.
TEST_F(SharedCatalogue, AFullDiskGivesTheWriteMessageAndKeepsTheFile) {
  SmallFileSystem disk("catalogue");
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const catalog::CatalogFiles full = catalog::CatalogFiles::In(disk.Folder());
  std::string text = catalog::FormatRecord(Named("A")) + catalog::FormatRecord(Named("B"));
  text.resize(4096, ' ');  // a whole page of the tmpfs: what is added needs another
  std::ofstream(full.Catalogue, std::ios::binary) << text;
  disk.Fill();
  const catalog::Status saved = catalog::AppendRecord(Named("C"), full);
  EXPECT_EQ(catalog::Message(saved),
            "'catalog.dat' could not be written: No space left on device. The catalogue is as it was.");
  const std::string a = "A";
  const catalog::RewriteResult renamed = catalog::RenameRecord(0, "Renamed", start, end, full, &a);
  EXPECT_EQ(catalog::Message(renamed.status),
            "'catalog.dat' could not be written: No space left on device. The catalogue is as it was.");
  EXPECT_EQ(Read(full.Catalogue), text);
  EXPECT_EQ(TemporaryFiles(disk.Folder()), std::vector<std::string>{});
}

}  // namespace
