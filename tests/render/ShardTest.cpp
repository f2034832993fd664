// The units of work of a command line shared out among tasks: frame ranges, shares and files
// kept from an earlier run.
#include <map>
#include <sstream>

#include "render/Options.h"
#include "render/RenderSupport.h"
#include "render/Shards.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

// Passes ReadShard a lookup into `env` instead of the process environment: a name absent from the
// map reads as nullptr, that is unset, and a found value's c_str stays valid while `env` lives,
// which outlasts the call.
std::optional<render::Shard> Read(const std::string& text, const std::map<std::string, std::string>& env,
                                  std::string* why) {
  return render::ReadShard(
      text,
      [&env](const char* name) -> const char* {
        const auto v = env.find(name);
        return v == env.end() ? nullptr : v->second.c_str();
      },
      why);
}

TEST(ShardValue, NumbersOrTheEnvironmentOfAJobArray) {
  using Env = std::map<std::string, std::string>;
  // In the Slurm rows the expected index is (ID − MIN) / STEP, with MIN 0 and STEP 1 when absent:
  // 14 from 0 in steps of 2 gives 7, 8 from 1 in steps of 1 gives 7, while 4 from 1 in steps of 2
  // with count 3 is none of 1, 3, 5 and is refused.
  struct Case {
    std::string text;
    Env env;
    int index, count;  // count 0: refused, with `message` in the reason
    std::string message;
  } cases[] = {
      {"0/1", {}, 0, 1, ""},
      {"7/8", {}, 7, 8, ""},
      {"PBS_ARRAY_INDEX/8", {{"PBS_ARRAY_INDEX", "3"}}, 3, 8, ""},
      {"I/N", {{"I", "2"}, {"N", "5"}}, 2, 5, ""},
      // Slurm's array ids, wherever they start and however far apart.
      {"slurm", {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "8"}}, 5, 8, ""},
      {"slurm",
       {{"SLURM_ARRAY_TASK_ID", "8"}, {"SLURM_ARRAY_TASK_COUNT", "8"}, {"SLURM_ARRAY_TASK_MIN", "1"},
        {"SLURM_ARRAY_TASK_STEP", "1"}},
       7, 8, ""},
      {"slurm",
       {{"SLURM_ARRAY_TASK_ID", "14"}, {"SLURM_ARRAY_TASK_COUNT", "8"}, {"SLURM_ARRAY_TASK_MIN", "0"},
        {"SLURM_ARRAY_TASK_STEP", "2"}},
       7, 8, ""},
      {"8/8", {}, 0, 0, "wants I from 0 to N - 1 (shares count from 0): '8/8'"},
      {"0/0", {}, 0, 0, "wants N from 1 to 1000000: '0/0'"},
      {"N/4", {{"N", "4"}}, 0, 0, "'N/4' is 4/4"},
      {"3", {}, 0, 0, "not '3'"},
      {"-1/4", {}, 0, 0, "not '-1/4'"},
      {"1/2/3", {}, 0, 0, "not '1/2/3'"},
      {"", {}, 0, 0, "not ''"},
      {"TASK/4", {}, 0, 0, "the environment variable TASK is not set"},
      {"TASK/4", {{"TASK", "three"}}, 0, 0, "the environment variable TASK holds 'three', not a whole number"},
      {"slurm", {{"SLURM_ARRAY_TASK_ID", "1"}}, 0, 0, "SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT are not set"},
      {"slurm",
       {{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"},
        {"SLURM_ARRAY_TASK_STEP", "2"}},
       0, 0, "task 4 is not one of 3 evenly spaced task ids from 1 in steps of 2; give the array as a range"},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto shard = Read(c.text, c.env, &why);
    if (c.count > 0) {
      ASSERT_TRUE(shard) << c.text << ": " << why;
      EXPECT_EQ(shard->index, c.index) << c.text;
      EXPECT_EQ(shard->count, c.count) << c.text;
    } else {
      EXPECT_FALSE(shard) << c.text;
      // The reason is matched as a substring, so each message here need only be part of the full
      // text.
      EXPECT_NE(why.find(c.message), std::string::npos) << c.text << ": " << why;
    }
  }
}

// Each test gets a catalogue of Spiral and Julia, the folder one for a single whole run, and the
// folder shared for the shares of the same command.
struct Shares : Folder {
  void SetUp() override {
    Folder::SetUp();
    WriteCatalogue("themes.dat", {Spiral(), Julia()});
    fs::create_directories("one");
    fs::create_directories("shared");
  }
  // Runs the command in `folder`; the files it names on standard output.
  static std::vector<std::string> Written(const std::string& folder, std::vector<std::string> args) {
    // Changing into `folder` and back by .. needs `folder` to be a direct child of the fixture's
    // folder, and makes relative arguments such as ../themes.dat resolve from there.
    fs::current_path(folder);
    const Outcome o = RunCommandLine(args);
    fs::current_path("..");
    EXPECT_EQ(o.code, 0) << o.err;
    std::vector<std::string> names;
    std::istringstream lines(o.out);
    // Every line of standard output is taken as one written file name, in the order written.
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    return names;
  }
};

// Whatever the number of shares, the shares together write every file of the command once,
// each the very file one run writes.
TEST_F(Shares, EveryFileIsWrittenByExactlyOneShareAsOneRunWritesIt) {
  // A frame range, a counted theme animation, a supersampled 3x2 tile grid and every theme of the
  // catalogue each give several files to share out.
  const std::vector<std::vector<std::string>> commands = {
      {"--frames", "3-9", "--size", "16x12", "-o", "f.png"},
      {"--catalog", "../themes.dat", "--theme", "Julia", "--frames", "7", "--first", "2", "--size", "16x12", "-o",
       "d.png"},
      {"--size", "33x21", "--aa", "2", "--grid", "3x2", "-o", "t.png"},
      {"--catalog", "../themes.dat", "--all", "--size", "16x12", "-o", "a.png"},
  };
  for (const auto& command : commands) {
    const std::vector<std::string> all = Written("one", command);
    ASSERT_FALSE(all.empty());
    for (int count : {3, 7}) {  // 7: more shares than tiles or themes
      std::map<std::string, int> times;
      for (int index = 0; index < count; ++index) {
        std::vector<std::string> share = command;
        share.insert(share.end(), {"--shard", std::to_string(index) + "/" + std::to_string(count)});
        const std::vector<std::string> written = Written("shared", share);
        // Share I takes the I-th file and every count-th after it.
        for (std::size_t k = 0; k < written.size(); ++k) EXPECT_EQ(written[k], all[index + k * count]);
        for (const std::string& name : written) ++times[name];
      }
      const std::string what = command.back() + " in " + std::to_string(count);
      // Equal sizes mean no share wrote a name that the single run did not.
      ASSERT_EQ(times.size(), all.size()) << what;
      for (const std::string& name : all) {
        EXPECT_EQ(times[name], 1) << what << ": " << name;
        EXPECT_EQ(ReadFile("shared/" + name), ReadFile("one/" + name)) << what << ": " << name;
        // Removing each file makes the next share count write it afresh rather than leave an
        // earlier round's file to be compared.
        fs::remove("shared/" + name);
      }
    }
  }
}

TEST_F(Shares, AFrameRangeIsTheFirstFrameAndTheCount) {
  // Frames 4-6 are named by frame number, four digits wide, and must match --frames 3 --first 4
  // name for name and byte for byte; 0-0 is a single frame.
  const std::vector<std::string> range = Written("one", {"--frames", "4-6", "--size", "8x6", "-o", "f.png"});
  EXPECT_EQ(range, (std::vector<std::string>{"f-0004.png", "f-0005.png", "f-0006.png"}));
  const std::vector<std::string> counted =
      Written("shared", {"--frames", "3", "--first", "4", "--size", "8x6", "-o", "f.png"});
  EXPECT_EQ(counted, range);
  for (const std::string& name : range) EXPECT_EQ(ReadFile("one/" + name), ReadFile("shared/" + name));
  EXPECT_EQ(Written("one", {"--frames", "0-0", "--size", "8x6", "-o", "g.png"}), std::vector<std::string>{"g-0000.png"});
}

// A file is there only once whole: a run again with --skip-existing makes just the others,
// and what it makes is what one run makes.
TEST_F(Shares, SkipExistingMakesOnlyTheFilesThatAreNotThere) {
  // The whole run writes all six frames, and with --skip-existing this is also the command run
  // again later.
  const std::vector<std::string> command = {"--frames", "6", "--size", "16x12", "-o", "f.png", "--skip-existing"};
  const std::vector<std::string> all = Written("one", command);
  ASSERT_EQ(all.size(), 6u);
  for (const std::string& name : all) fs::copy_file("one/" + name, "shared/" + name);
  fs::remove("shared/f-0001.png");
  fs::remove("shared/f-0004.png");
  // A leftover .tmp beside the removed f-0004.png must not count as that file, so frame 4 is still
  // made.
  std::ofstream("shared/f-0004.png.tmp") << "what a killed run leaves";
  fs::current_path("shared");
  const Outcome o = RunCommandLine(command);
  fs::current_path("..");
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "f-0001.png\nf-0004.png\n");
  // Four kept is the six frames less the two removed.
  EXPECT_EQ(o.err, "quadrivia-render: 4 files are there already and kept (--skip-existing)\n");
  for (const std::string& name : all) EXPECT_EQ(ReadFile("shared/" + name), ReadFile("one/" + name)) << name;
  // All there: nothing to do, in a share too.
  std::vector<std::string> share = command;
  share.insert(share.end(), {"--shard", "1/2"});
  fs::current_path("shared");
  const Outcome done = RunCommandLine(share);
  fs::current_path("..");
  EXPECT_EQ(done.out, "");
  // Share 1 of 2 takes 3 of the 6 files by the every-count-th rule above, finds all three present,
  // and so writes nothing.
  EXPECT_EQ(done.err,
            "quadrivia-render: share 1 of 2: 3 of the 6 files\n"
            "quadrivia-render: 3 files are there already and kept (--skip-existing)\n");
}

}  // namespace
