/*
 * Tests the command-line renderer from the outside: refused arguments, help, version and list
 * output, files written, folders made, leftovers of killed runs, the memory a big bitmap takes,
 * and the naming and argument-parsing helpers. Every Command test starts in a folder the fixture
 * fills with the catalogues, folders and files that the error cases rely on. RunCommandLine gives
 * an Outcome with the exit code and the text sent to standard output and standard error. The later
 * checks read that Outcome, the files written and the folder's entries.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "toolkit/FileReplacement.h"
#include "render/Options.h"
#include "full/PngFile.h"
#include "render/RenderSupport.h"
#include "support/Processes.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

// Each entry serves a case: two.dat holds Spiral then Julia (positions 1 and 2, as --list shows),
// empty.dat holds none, "folder" is a directory given as a catalogue, taken.png is a directory in
// the way of an output, and afile is a plain file beneath which no folder can be made.
struct Command : Folder {
  void SetUp() override {
    Folder::SetUp();
    WriteCatalogue("two.dat", {Spiral(), Julia()});
    WriteCatalogue("empty.dat", {});
    fs::create_directory("folder");
    fs::create_directory("taken.png");
    std::ofstream("afile") << "not a folder";
  }
};

// Each Refusal pairs arguments with an exit status and a piece of the expected message, often only
// its tail (such as "not '5'"). Size limits, traced: 40000x10 fails on a side above 32768;
// 20000x20000 is 400,000,000 pixels, above 268435456. With --grid 1x2, 32768x32768 gives
// 32768x16384 tiles, 536,870,912 pixels each, over the limit. An .mp4 refuses 9x6 because 9 is
// odd.
TEST_F(Command, EveryErrorIsOneLineWithItsExitStatusAndWritesNothing) {
  const int usage = render::ExitUsage, failed = render::ExitFailed;
  const Refusal cases[] = {
      {{"--bogus"}, usage, "unknown option '--bogus'"},
      {{"-x"}, usage, "unknown option '-x'"},
      {{"picture.png"}, usage, "unexpected argument 'picture.png'"},
      {{"--size"}, usage, "--size wants a value"},
      {{"--size", "0x100"},
       usage,
       "--size wants WIDTHxHEIGHT, each side 1 to 32768 and at most 268435456 pixels"},
      {{"--size", "-5x100"}, usage, "not '-5x100'"},
      {{"--size", "axb"}, usage, "not 'axb'"},
      {{"--size", "640"}, usage, "not '640'"},
      {{"--size", "640x480x2"}, usage, "not '640x480x2'"},
      {{"--size", "40000x10"}, usage, "not '40000x10'"},
      {{"--size=20000x20000"}, usage, "not '20000x20000'"},
      {{"--aa", "0"}, usage, "--aa wants a whole number from 1 to 4, not '0'"},
      {{"--aa", "5"}, usage, "not '5'"},
      {{"--aa", "two"}, usage, "not 'two'"},
      {{"--iter", "ten"}, usage, "--iter wants a whole number (kept within 5 to 999), not 'ten'"},
      {{"--frames", "0"}, usage, "--frames wants a whole number from 1 to 1000000, not '0'"},
      {{"--frames", "2", "--first", "-1"}, usage, "--first wants a whole number"},
      {{"--first", "3"}, usage, "--first wants --frames N"},
      {{"--animate", "coeff"}, usage, "--animate wants --frames N"},
      {{"--frames", "2", "--animate", "spin"}, usage, "--animate wants scale or coeff, not 'spin'"},
      {{"-o", "picture.jpg"}, usage, "the output 'picture.jpg' must end in .png or .bmp"},
      {{"-o", "picture"}, usage, "the output 'picture' must end in .png or .bmp"},
      {{"--theme", "Spiral"}, usage, "--theme wants --catalog FILE"},
      {{"--all"}, usage, "--all wants --catalog FILE"},
      {{"--catalog", "two.dat"}, usage, "--catalog wants --theme, --all or --list with it"},
      {{"--catalog", "two.dat", "--all", "--theme", "1"}, usage, "--all and --theme cannot go together"},
      {{"--catalog", "two.dat", "--all", "--frames", "2"}, usage, "it cannot go with --all"},
      {{"--all=yes", "--catalog", "two.dat"}, usage, "--all takes no value"},
      {{"--catalog", "missing.dat", "--theme", "1"},
       failed,
       "cannot read the catalogue 'missing.dat': No such file or directory"},
      {{"--catalog", "folder", "--theme", "1"}, failed, "cannot read the catalogue 'folder': Is a directory"},
      {{"--catalog", "two.dat", "--theme", "Nope"},
       failed,
       "no theme named 'Nope' in 'two.dat'; --list shows its themes"},
      {{"--catalog", "two.dat", "--theme", "spiral"}, failed, "no theme named 'spiral'"},
      {{"--catalog", "two.dat", "--theme", "3"},
       failed,
       "theme position 3 is out of range: 'two.dat' holds 2 themes (positions count from 1)"},
      {{"--catalog", "two.dat", "--theme", "0"}, failed, "theme position 0 is out of range"},
      {{"--catalog", "two.dat", "--theme", "99999999999999999999"}, failed, "is out of range"},
      {{"--catalog", "empty.dat", "--all"}, failed, "'empty.dat' holds no themes"},
      {{"--catalog", "/dev/zero", "--all"},
       failed,
       "cannot read the catalogue '/dev/zero': not a regular file (a device)"},
      {{"--catalog", "/dev/zero", "--list"},
       failed,
       "cannot read the catalogue '/dev/zero': not a regular file (a device)"},
      {{"-o", "afile/picture.png"}, failed, "cannot make the folder \"afile\""},
      {{"-o", "afile/deeper/picture.bmp"}, failed, "cannot make the folder \"afile/deeper\""},
      {{"--coef", "1,2,3"}, usage,
       "--coef wants twelve numbers c0,...,c11 (c0 to c5 make the new x, c6 to c11 the new y), not '1,2,3'"},
      {{"--coef", "1,1,1,1,1,1,1,1,1,1,1,1,1"}, usage, "--coef wants twelve numbers"},
      {{"--coef", "1,1,1,1,1,1,1,1,1,1,1,x"}, usage, "--coef wants twelve numbers"},
      {{"--coef", "1,1,1,1,1,1,1,1,1,1,1,"}, usage, "--coef wants twelve numbers"},
      {{"--coef", "1,1,1,1,1,1,1,1,1,1,1,1e39"}, usage, "--coef wants twelve numbers"},
      {{"--coef", "nan,1,1,1,1,1,1,1,1,1,1,1"}, usage, "--coef wants twelve numbers"},
      {{"--scale", "0"}, usage,
       "--scale wants a number above 0, the side of the square of the plane shown, not '0'"},
      {{"--scale", "-2"}, usage, "--scale wants a number above 0"},
      {{"--scale", "inf"}, usage, "not 'inf'"},
      {{"--scale", "1,5"}, usage, "not '1,5'"},
      {{"--scale", " 2"}, usage, "not ' 2'"},
      {{"--centre", "1"}, usage, "--centre wants X,Y, two numbers, not '1'"},
      {{"--centre", "1;2"}, usage, "not '1;2'"},
      {{"--centre", "a,b"}, usage, "not 'a,b'"},
      {{"--hues", "1"}, usage, "--hues wants START,END or START,END,reverse, two angles in radians, not '1'"},
      {{"--hues", "1,2,back"}, usage, "not '1,2,back'"},
      {{"--hues", "1,2,reverse,reverse"}, usage, "not '1,2,reverse,reverse'"},
      {{"--distribution", "Square"}, usage, "--distribution wants line or square, not 'Square'"},
      {{"--full-range", "yes"}, usage, "--full-range wants on or off, not 'yes'"},
      {{"--direct", "-1"}, usage, "--direct wants a whole number from 0 to 2147483647, not '-1'"},
      {{"--direct", "1.5"}, usage, "not '1.5'"},
      {{"--direct", "2147483648"}, usage, "not '2147483648'"},
      {{"--direct", "3", "--hues", "1,2"}, usage,
       "--direct colours without the palette; it cannot go with --hues, --distribution or --full-range"},
      {{"--full-range", "on", "--direct", "3"}, usage, "it cannot go with"},
      {{"--keep-aspect=yes"}, usage, "--keep-aspect takes no value"},
      // Units of work for many machines, and joining them.
      {{"--frames", "5-3"}, usage, "--frames wants N, or A-B with 0 <= A <= B < 1000000, not '5-3'"},
      {{"--frames", "2-x"}, usage, "not '2-x'"},
      {{"--frames", "0-1000000"}, usage, "not '0-1000000'"},
      {{"--frames", "2-4", "--first", "1"}, usage, "--frames A-B starts at frame A; it cannot go with --first"},
      {{"--grid", "0x2"}, usage, "--grid wants COLUMNSxROWS, each 1 to 256, not '0x2'"},
      {{"--grid", "257x1"}, usage, "not '257x1'"},
      {{"--tile", "3"}, usage, "--tile wants --grid COLUMNSxROWS"},
      {{"--grid", "2x2", "--tile", "4"}, usage, "--tile wants a number from 0 to 3 for --grid 2x2, not 4"},
      {{"--grid", "9x2"}, usage, "--grid 9x2 wants a pixel a tile at least; the picture is 8x6"},
      {{"--grid", "2x2", "-o", "p.bmp"}, usage, "tiles and their stitch are PNG files: --grid 2x2 wants -o FILE.png"},
      {{"--grid", "2x2", "--frames", "3"}, usage, "--grid 2x2 cuts one picture into tiles; it cannot go with --frames"},
      {{"--catalog", "two.dat", "--all", "--grid", "2x2"}, usage, "it cannot go with --all"},
      {{"--size", "32768x32768", "--grid", "1x2"}, usage,
       "a tile may hold at most 268435456 pixels: the largest of 32768x32768 in --grid 1x2 is 32768x16384"},
      {{"--shard", "0/2"}, usage, "--shard 0/2 shares out the files of --frames, --grid or --all; one picture is one file"},
      {{"--frames", "3", "--shard", "2/2"}, usage, "--shard I/N wants I from 0 to N - 1"},
      {{"--frames", "3", "--shard", "0/2", "--video", "v.mp4"}, usage, "a video is one file; it cannot go with --shard"},
      {{"--grid", "2x2", "--tile", "1", "--shard", "0/2"}, usage, "--tile names one tile; --shard 0/2 shares out"},
      {{"--grid", "2x2", "--stitch", "--shard", "0/2"}, usage, "--stitch joins every tile or frame; it cannot go with --shard"},
      {{"--stitch"}, usage, "--stitch joins the tiles of --grid into one picture, or the frames of --frames into the --video"},
      {{"--grid", "2x2", "--tile", "1", "--stitch"}, usage, "--stitch joins every tile; it cannot go with --tile"},
      {{"--stitch", "--video", "v.mp4", "--loop"}, usage, "--stitch --video joins frame files: it wants --frames"},
      {{"--stitch", "--frames", "2", "--video", "v.mp4", "-o", "f.bmp"}, usage, "--stitch --video reads PNG frames"},
      {{"--grid", "2x2", "--stitch"}, failed,
       "cannot make \"quadrivia.png\", a 8x6 picture in 2x2 tiles: tile 0 \"quadrivia-2x2-0.png\" is missing"},
      {{"--frames", "2-3", "--stitch", "--video", "v.mkv"}, failed,
       "cannot make \"v.mkv\" of frames 2 to 3: frame 2 \"quadrivia-0002.png\" is missing; frame 3"},
      {{"--size", "9x6", "--frames", "2", "--stitch", "--video", "v.mp4"}, failed,
       "H.264 in yuv420p wants even sides: 9x6 frames cannot be joined into a .mp4 video; render them at an even size"},
      {{"-o", "taken.png"}, failed, "cannot write \"taken.png\": Is a directory"},
  };
  // Taken once before any case, so each refusal can be shown to leave the folder exactly as it
  // was.
  const std::vector<std::string> before = Entries();
  for (const Refusal& c : cases) {
    const auto [o, line] = ExpectRefused(c);
    // The "(see --help)" hint must appear in usage errors and must be absent from failures of a
    // run.
    EXPECT_EQ(o.err.find("(see --help)") != std::string::npos, c.code == usage) << line << o.err;
    EXPECT_EQ(Entries(), before) << line;  // no file, no temporary file left behind
    // The "-o taken.png" case must fail without writing anything inside that directory.
    EXPECT_TRUE(fs::is_empty("taken.png")) << line;
  }
}

TEST_F(Command, HelpListAndWrittenFilesGoToStandardOutput) {
  // Help goes to standard output with exit 0 and must name every option and the exit-status and
  // examples sections.
  const Outcome help = RunCommandLine({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  for (const char* part : {"Usage: quadrivia-render", "--catalog FILE", "--theme NAME|N", "--all", "--size WxH",
                           "--aa N", "--iter N", "--frames N", "--first K", "--animate scale|coeff", "--coef C0,...,C11",
                           "--scale S", "--centre X,Y", "--hues START,END[,reverse]", "--distribution line|square",
                           "--full-range on|off", "--direct FACTOR", "--keep-aspect", "Exit status", "Examples:"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  // A help flag does not stop parsing: an unknown option after it still ends in a usage error.
  EXPECT_EQ(RunCommandLine({"-h", "--bogus-after-help-is-still-an-error"}).code, render::ExitUsage);
  const Outcome version = RunCommandLine({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("quadrivia-render ", 0), 0u) << version.out;
  // The only newline is the last character, so the version is exactly one line.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;

  const Outcome list = RunCommandLine({"--catalog", "two.dat", "--list"});
  EXPECT_EQ(list.code, 0);
  // One line per theme: its position counted from 1, a tab, its name, in catalogue order.
  EXPECT_EQ(list.out, "1\tSpiral\n2\tJulia\n");

  // With -q a written file is not named on standard output.
  const Outcome quiet = RunCommandLine({"--size", "8x6", "-q", "-o", "a.png"});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.out, "");
  // The "--size=8x6" and "--output=" forms are taken like their spaced forms, and without -q each
  // written file is printed on its own line.
  const Outcome told = RunCommandLine({"--size=8x6", "--output=b.bmp"});
  EXPECT_EQ(told.code, 0);
  EXPECT_EQ(told.out, "b.bmp\n");
  EXPECT_EQ(told.err, "");
  EXPECT_EQ(ReadPng("a.png").Width(), 8);
  EXPECT_EQ(ReadBmp("b.bmp").Height(), 6);
}

// A complete old.png is written first; then a PngFile is opened on the same path and left
// unfinished.
TEST_F(Command, AFailedWriteKeepsTheOldFile) {
  ASSERT_EQ(RunCommandLine({"--size", "8x6", "-o", "old.png"}).code, 0);
  const std::string old = ReadFile("old.png");
  // A PNG that fails half way: the rows stop coming, the file is never finished.
  {
    PngFile file;
    file.Open("old.png", 8, 6);
    std::vector<tk::Color> row(8, 0x123456);
    // Only one row, starting at row 0, is handed over; the other five never come, and the object
    // is destroyed at the end of the block.
    file.Rows(0, 1, row.data());
  }
  // The unfinished write must leave the old bytes in place, and the entries below show no
  // temporary file left beside them.
  EXPECT_EQ(ReadFile("old.png"), old);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"afile", "empty.dat", "folder", "old.png", "taken.png", "two.dat"}));
}

// Missing folders are made for a single picture, numbered frames, one file per theme and a video.
TEST_F(Command, TheFoldersOnTheWayToAFileAreMade) {
  const Outcome one = RunCommandLine({"--size", "8x6", "-o", "a/b/c/start.bmp"});
  EXPECT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(ReadBmp("a/b/c/start.bmp").Width(), 8);
  const Outcome frames = RunCommandLine({"--size", "8x6", "--frames", "2", "-o", "zoom/frame.png"});
  EXPECT_EQ(frames.code, 0) << frames.err;
  // The frame suffix goes before the extension, four digits wide, counting from 0.
  EXPECT_EQ(frames.out, "zoom/frame-0000.png\nzoom/frame-0001.png\n");
  const Outcome all = RunCommandLine({"--catalog", "two.dat", "--all", "--size", "8x6", "-o", "themes/t.png"});
  EXPECT_EQ(all.code, 0) << all.err;
  // With --all each file takes its theme's name, in catalogue order.
  EXPECT_EQ(all.out, "themes/t-Spiral.png\nthemes/t-Julia.png\n");
  const Outcome video = RunCommandLine({"--size", "16x12", "--frames", "2", "--video", "clips/new/z.mkv"});
  EXPECT_EQ(video.code, 0) << video.err;
  EXPECT_TRUE(fs::is_regular_file("clips/new/z.mkv"));
  // A theme that is not there makes no folder.
  EXPECT_EQ(RunCommandLine({"--catalog", "two.dat", "--theme", "Nope", "-o", "never/t.png"}).code,
            render::ExitFailed);
  // The theme lookup fails before any output folder is made.
  EXPECT_FALSE(fs::exists("never"));
}

// A run killed before it could clean up (kill -9) leaves its scratch folder and the temporary
// file of its picture; the next run removes those whose process is gone, and nothing else.
TEST_F(Command, ARunRemovesWhatKilledRunsLeft) {
  fs::create_directories("scratch");
  fs::create_directories("pictures");
  const char* saved = std::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  ::setenv("TMPDIR", (dir / "scratch").c_str(), 1);
  const std::string gone = std::to_string(testproc::GonePid());
  // The test process's parent is alive while the test runs, so its pid stands for a run still at
  // work.
  const std::string live = std::to_string(::getppid());
  fs::create_directories("scratch/quadrivia-render-" + gone + "-aB3xYz");
  std::ofstream("scratch/quadrivia-render-" + gone + "-aB3xYz/ini.dat") << "0 1";
  fs::create_directories("scratch/quadrivia-render-" + live + "-q1w2e3");  // a run at work
  fs::create_directories("scratch/quadrivia-render-Qx81zz");               // whose, nobody knows
  // Temporary picture names built the way a run builds them, one for the gone pid and one for the
  // live pid.
  const std::string half = "pictures/" + FileReplacement::TemporaryName("big.png", std::stoi(gone), 0);
  const std::string writing = "pictures/" + FileReplacement::TemporaryName("big.png", std::stoi(live), 0);
  std::ofstream(half) << "half a picture";
  std::ofstream(writing) << "a picture being written";

  const Outcome o = RunCommandLine({"--size", "8x6", "-q", "-o", "pictures/small.png"});
  // TMPDIR is put back, or unset if it was unset, before any check, so later tests in the same
  // process see the environment they started with.
  if (saved)
    ::setenv("TMPDIR", before.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(o.code, 0) << o.err;
  std::vector<std::string> left;
  for (const char* folder : {"scratch", "pictures"})
    for (const auto& e : fs::directory_iterator(folder))
      left.push_back(folder + ("/" + e.path().filename().string()));
  std::sort(left.begin(), left.end());
  // Only what belongs to the gone pid is removed; the live run's files and the folder without a
  // pid stay, and the run's own scratch folder is gone too.
  EXPECT_EQ(left, (std::vector<std::string>{writing, "pictures/small.png",
                                            "scratch/quadrivia-render-" + live + "-q1w2e3",
                                            "scratch/quadrivia-render-Qx81zz"}));
}

// A BMP is written in bands as a PNG is: memory follows the band, not the picture. A 16384 x
// 16384 picture (768 MB of pixels) takes the real program less than 100 MB.
TEST_F(Command, ABigBitmapTakesTheMemoryOfABand) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's shadow memory inflates the resident size, so the figure would not mean
  // anything.
  GTEST_SKIP() << "memory figures mean nothing under AddressSanitizer";
#else
  const char* program = QUADRIVIA_RENDER_PROGRAM;
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
  // The built program runs in a child process so that its own peak memory can be measured; 127 is
  // returned only if execl fails.
  const pid_t pid = testproc::Start([&] {
    ::execl(program, program, "--size", "16384x16384", "--iter", "5", "-q", "-o", "big.bmp", nullptr);
    return 127;
  });
  int status = 0;
  rusage usage{};
  // wait4 reports the child's resource use; ru_maxrss is its peak resident size, counted in
  // kilobytes on Linux.
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // 100 * 1024 kB is 100 MB, against the 768 MB the whole picture's pixels would take.
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kB";
  std::printf("a 16384 x 16384 BMP: %ld kB at most\n", usage.ru_maxrss);
  // A 54-byte header plus 3 bytes per pixel; a row of 16384 * 3 = 49152 bytes is already a
  // multiple of 4, so no padding is added: 54 + 805,306,368 bytes.
  EXPECT_EQ(fs::file_size("big.bmp"), 54u + 16384u * 3 * 16384);
  std::ifstream in("big.bmp", std::ios::binary);
  char header[26];
  in.read(header, sizeof header);
  // Of the 26 bytes read, only the two-byte "BM" signature is checked.
  EXPECT_EQ(std::string(header, 2), "BM");
  fs::remove("big.bmp");
#endif
}

TEST(CommandNames, FramesThemesAndSuffixes) {
  // Numbers below 10000 are padded to four digits; wider ones keep all their digits unpadded.
  EXPECT_EQ(render::FrameSuffix(0), "-0000");
  EXPECT_EQ(render::FrameSuffix(42), "-0042");
  EXPECT_EQ(render::FrameSuffix(123456), "-123456");
  EXPECT_EQ(render::WithSuffix("frame.png", "-0003"), "frame-0003.png");
  // The suffix goes before the last extension only, leaving earlier dots, the folder and the
  // extension's capitals as they were.
  EXPECT_EQ(render::WithSuffix("zoom/f.v2.BMP", "-0003"), "zoom/f.v2-0003.BMP");
  EXPECT_EQ(render::FileNamePart("Spiral"), "Spiral");
  EXPECT_EQ(render::FileNamePart("a/b\\c:d*e?.f_g-h+i"), "a_b_c_d_e_.f_g-h+i");
  EXPECT_EQ(render::FileNamePart("\xD1\xEF\xE8\xF0\xE0\xEB\xFC"), "\xD1\xEF\xE8\xF0\xE0\xEB\xFC");  // Cyrillic bytes stay

  std::string error;
  // Parsing keeps --iter -7 as given and takes ".PNG" in capitals as PNG, while the help text says
  // the limit is kept within 5 to 999.
  const auto r = render::ParseArguments({"--size=3840x2160", "--aa", "3", "--iter", "-7", "-o", "Big.PNG"}, &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->width, 3840);
  EXPECT_EQ(r->height, 2160);
  EXPECT_EQ(r->supersampling, 3);
  EXPECT_EQ(r->iterations, -7);
  EXPECT_EQ(r->type, render::PictureType::Png);
  // With no arguments: 1600x1200, the output quadrivia.png, no picture changes and no kept aspect.
  const auto defaults = render::ParseArguments({}, &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->width, 1600);
  EXPECT_EQ(defaults->height, 1200);
  EXPECT_EQ(defaults->output, "quadrivia.png");
  EXPECT_FALSE(defaults->changes.Any());
  EXPECT_FALSE(defaults->keepAspect);

  // The "=" and spaced forms mix freely; "2e-3" is accepted as a number and read as 0.002.
  const auto changed = render::ParseArguments({"--centre", "-0.4,2e-3", "--scale=0.1", "--coef",
                                               "1,-1,0,0,0,-0.75,0,0,2,0,0,0.11", "--hues", "6.2,0.5,reverse",
                                               "--distribution", "square", "--full-range=off", "--keep-aspect"},
                                              &error);
  ASSERT_TRUE(changed) << error;
  const render::PictureChanges& c = changed->changes;
  EXPECT_EQ(c.centre, std::make_pair(-0.4f, 0.002f));
  EXPECT_EQ(c.scale, 0.1f);
  EXPECT_EQ(c.coef, (std::array<float, 12>{1, -1, 0, 0, 0, -0.75f, 0, 0, 2, 0, 0, 0.11f}));
  ASSERT_TRUE(c.hues);
  EXPECT_EQ(c.hues->start, 6.2f);
  EXPECT_EQ(c.hues->end, 0.5f);
  EXPECT_TRUE(c.hues->reverse);
  EXPECT_EQ(c.square, true);
  EXPECT_EQ(c.fullRange, false);
  EXPECT_FALSE(c.direct);
  EXPECT_TRUE(changed->keepAspect);
  // --direct refuses the palette options in either order, even with factor 0.
  const auto direct = render::ParseArguments({"--hues", "1,2", "--distribution", "line", "--direct", "0"}, &error);
  EXPECT_FALSE(direct);
  const auto plain = render::ParseArguments({"--direct", "12", "--hues", "1,2"}, &error);
  EXPECT_FALSE(plain);
  const auto factor = render::ParseArguments({"--direct", "12"}, &error);
  ASSERT_TRUE(factor);
  // On its own, --direct keeps its factor.
  EXPECT_EQ(factor->changes.direct, 12);
  // 16384 * 16384 is exactly 268435456 pixels, the largest count allowed.
  EXPECT_TRUE(render::ParseArguments({"--size", "16384x16384"}, &error));
  // 32768x8192 also comes to exactly 268435456 pixels, with one side at the 32768 maximum.
  EXPECT_TRUE(render::ParseArguments({"--size", "32768x8192"}, &error));
}

}  // namespace
