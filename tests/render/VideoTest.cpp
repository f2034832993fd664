// quadrivia-render's videos, read back through FFmpeg's libraries as a player reads them.
#include <algorithm>
#include <cstring>

#include "render/AnimationVideo.h"
#include "render/RenderSupport.h"
#include "render/Video.h"
#include "render/VideoProbe.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

// Each test starts in the Folder fixture's folder with a catalogue themes.dat holding Spiral, then
// Direct. Theme position 1 is Spiral, position 2 is Direct, and position 9 is out of range.
// Entries() therefore lists themes.dat beside whatever a test writes.
struct Video : Folder {
  void SetUp() override {
    Folder::SetUp();
    WriteCatalogue("themes.dat", {Spiral(), Direct()});
  }
  static Outcome Run(std::vector<std::string> args) { return RunCommandLine(args); }
  // Where `tag` first occurs in the file, or npos.
  static std::size_t Offset(const std::string& bytes, const std::string& tag) { return bytes.find(tag); }
};

TEST_F(Video, EachKindProbesWithItsCodecSizeFrameRateAndFrameCount) {
  struct Case {
    const char* file;
    const char* codec;
    const char* pixelFormat;  // as decoded
  } cases[] = {
      {"zoom.mp4", "h264", "yuv420p"},
      {"zoom.webm", "vp9", "yuv420p"},
      {"zoom.mkv", "ffv1", "bgr0"},
      {"zoom.GIF", "gif", "bgra"},  // the extension in any capitals
  };
  // Each kind is rendered at 160x120, 12 frames, 25 fps. Both sides are even, so H.264 needs no
  // rounding and stderr must stay empty. Stdout holds only the video's name.
  for (const Case& c : cases) {
    const Outcome o = Run({"--size", "160x120", "--frames", "12", "--fps", "25", "--video", c.file});
    ASSERT_EQ(o.code, 0) << c.file << o.err;
    EXPECT_EQ(o.out, std::string(c.file) + "\n");
    EXPECT_EQ(o.err, "") << c.file;
    const Probed p = Probe(c.file);
    ASSERT_TRUE(p.read) << c.file;
    EXPECT_EQ(p.codec, c.codec);
    EXPECT_EQ(p.pixelFormat, c.pixelFormat) << c.file;
    EXPECT_EQ(p.width, 160) << c.file;
    EXPECT_EQ(p.height, 120) << c.file;
    // av_cmp_q compares the two rationals by cross-multiplying, so a rate stored as 50/2 also
    // equals 25/1. On a mismatch the message prints the stored num/den.
    EXPECT_EQ(av_cmp_q(p.rate, AVRational{25, 1}), 0) << c.file << " " << p.rate.num << "/" << p.rate.den;
    EXPECT_EQ(p.frames, 12) << c.file;
  }
  // The listing is in byte order, which puts "zoom.GIF" before the lower-case names. It shows that
  // every video kept its name as given, capitals included, and that no temporary file is left
  // beside them.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"themes.dat", "zoom.GIF", "zoom.mkv", "zoom.mp4", "zoom.webm"}));

  // H.264 and VP9 are tagged with the matrix they were converted by.
  for (const char* file : {"zoom.mp4", "zoom.webm"}) {
    const Probed p = Probe(file);
    // Only the two YUV formats are checked: the FFV1 master decodes as bgr0 and the GIF as bgra,
    // so neither is converted by a matrix.
    EXPECT_EQ(p.primaries, AVCOL_PRI_BT709) << file;
    EXPECT_EQ(p.transfer, AVCOL_TRC_BT709) << file;
    EXPECT_EQ(p.matrix, AVCOL_SPC_BT709) << file;
  }
  // The MP4's index comes before its data, so it plays while it loads.
  const std::string mp4 = ReadFile("zoom.mp4");
  // ASSERT that "moov" is present first, because a missing tag gives npos, the largest size_t, and
  // the ordering check below would then fail without saying why.
  ASSERT_NE(Offset(mp4, "moov"), std::string::npos);
  EXPECT_LT(Offset(mp4, "moov"), Offset(mp4, "mdat"));
  // The GIF loops for ever: its NETSCAPE2.0 block holds a loop count of 0.
  const std::string gif = ReadFile("zoom.GIF");
  const std::size_t netscape = Offset(gif, "NETSCAPE2.0");
  ASSERT_NE(netscape, std::string::npos);
  // netscape + 11 steps over the 11 characters of "NETSCAPE2.0" itself, so the five bytes compared
  // are the ones that follow the identifier.
  EXPECT_EQ(gif.substr(netscape + 11, 5), std::string("\x03\x01\x00\x00\x00", 5));
}

TEST_F(Video, TheLosslessMasterHoldsThePngFramesBitForBit) {
  struct Case {
    std::vector<std::string> args;
    int upscale;
  } cases[] = {
      // The zoom, resumed at frame 2, supersampled.
      {{"--size", "40x30", "--aa", "2", "--frames", "4", "--first", "2"}, 1},
      // Direct colour beyond 0xFFFFFF: the low 24 bits, as the display and the PNG show them.
      {{"--catalog", "themes.dat", "--theme", "Direct", "--size", "33x25", "--frames", "3"}, 1},
      // Each pixel a sharp 3 x 3 block.
      {{"--catalog", "themes.dat", "--theme", "1", "--size", "20x15", "--frames", "2", "--upscale", "3"}, 3},
  };
  // The same arguments render once as PNG files and once as an FFV1 master. The PNG run drops
  // "--upscale" and its value because that option is refused without --video, as the error test
  // shows.
  for (const Case& c : cases) {
    std::vector<std::string> png = c.args, mkv = c.args;
    png.erase(std::remove(png.begin(), png.end(), "--upscale"), png.end());
    // This removes by value. With upscale 3, every "3" token goes, and in that case the only one
    // is the upscale's value, so "--frames 2" and "--theme 1" stay. With upscale 1 there is no
    // "--upscale" in the arguments, and the guard keeps any "1" token.
    if (c.upscale > 1) png.erase(std::remove(png.begin(), png.end(), std::to_string(c.upscale)), png.end());
    png.insert(png.end(), {"-q", "-o", "f.png"});
    mkv.insert(mkv.end(), {"-q", "--video", "master.mkv"});
    ASSERT_EQ(Run(png).code, 0);
    const Outcome o = Run(mkv);
    ASSERT_EQ(o.code, 0) << o.err;
    const Probed p = Probe("master.mkv", true);
    // Frame files are sorted by name, which is frame order because their suffixes are zero-padded.
    // Each one is removed after it is compared, so the next case lists only its own PNGs.
    std::vector<fs::path> frames;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".png") frames.push_back(e.path());
    std::sort(frames.begin(), frames.end());
    ASSERT_EQ(p.pictures.size(), frames.size()) << c.args[1];
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const tk::Canvas png = ReadPng(frames[k]);
      ASSERT_EQ(p.width, png.Width() * c.upscale);
      ASSERT_EQ(p.height, png.Height() * c.upscale);
      std::vector<tk::Color> expected;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) expected.push_back(png.Pixels(x / c.upscale, y / c.upscale) & 0xFFFFFF);
      EXPECT_TRUE(p.pictures[k] == expected) << c.args[1] << " frame " << k;
      fs::remove(frames[k]);
    }
  }
}

TEST_F(Video, LoopsAreOnePeriodOfTheZoomOrThePalindromeOfTheDrift) {
  const Outcome zoom = Run({"--size", "16x12", "--loop", "--video", "zoom.mkv"});
  ASSERT_EQ(zoom.code, 0) << zoom.err;
  // With no theme and no --frames, --loop sets the frame count itself from the Scale period. The
  // probe then confirms that the video holds those 308 frames.
  EXPECT_EQ(zoom.err, "quadrivia-render: --loop: one period of the Scale animation is 308 frames (0 to 307)\n");
  EXPECT_EQ(Probe("zoom.mkv").frames, 308);

  // The drift forward and back: frames 0 to 4, then 3, 2, 1, the very same pictures.
  const Outcome drift = Run({"--size", "24x18", "--animate", "coeff", "--frames", "5", "--loop", "--video", "drift.mkv"});
  ASSERT_EQ(drift.code, 0) << drift.err;
  EXPECT_EQ(drift.err, "quadrivia-render: --loop: the Coeff animation's frames 0 to 4 and back to 1: 8 frames\n");
  ASSERT_EQ(Run({"--size", "24x18", "--animate", "coeff", "--frames", "5", "-q", "-o", "f.png"}).code, 0);
  const Probed p = Probe("drift.mkv", true);
  ASSERT_EQ(p.pictures.size(), 8u);
  for (int k = 0; k < 5; ++k)
    EXPECT_TRUE(p.pictures[k] == Shown(ReadPng("f" + render::FrameSuffix(k) + ".png"))) << k;
  // With 5 frames the order is 0,1,2,3,4,3,2,1. Picture 8 - k is frame k again: pictures 7, 6 and
  // 5 are frames 1, 2 and 3.
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(p.pictures[8 - k] == p.pictures[k]) << k;
  // Two frames that differ prove the drift moves the picture, so the mirror checks above cannot
  // pass merely because every frame is alike.
  EXPECT_FALSE(p.pictures[1] == p.pictures[2]);

  // Resumed at frame 3, with one frame there is nothing to turn back.
  const Outcome single = Run({"--catalog", "themes.dat", "--theme", "Spiral", "--size", "8x6", "--first", "3",
                              "--frames", "1", "--loop", "--video", "single.webm", "--quality", "40"});
  ASSERT_EQ(single.code, 0) << single.err;
  // With --first 3 and one frame, the order is just {0}, i.e. frame 3, and nothing mirrors.
  // --quality 40 is within 0 to 63 for .webm.
  EXPECT_EQ(single.err, "quadrivia-render: --loop: the Coeff animation's frame 3 alone: 1 frame\n");
  EXPECT_EQ(Probe("single.webm").frames, 1);
}

// A farm renders the frames in shares; joined, they make the video one run makes.
TEST_F(Video, FrameFilesRenderedInSharesJoinIntoTheVideoOfOneRun) {
  // "--frames 2-6" asks for frames 2 to 6 of the Spiral theme, five frames.
  const std::vector<std::string> drift = {"--catalog", "themes.dat", "--theme", "Spiral", "--size", "24x18",
                                          "--frames", "2-6", "-q"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), drift.begin(), drift.end());
    return more;
  };
  // Each share renders its part of the range as frame files f-NNNN.png. Between them, the two
  // shares leave every frame the stitched run reads.
  for (const char* share : {"0/2", "1/2"}) ASSERT_EQ(Run(with({"--shard", share, "-o", "f.png"})).code, 0);
  for (const char* kind : {"mkv", "gif"}) {
    const std::string joined = std::string("joined.") + kind, made = std::string("made.") + kind;
    // With --stitch, the frame files named by -o are read into the video instead of rendered.
    // --loop mirrors them: 2,3,4,5,6,5,4,3.
    const Outcome o = Run(with({"--loop", "-o", "f.png", "--stitch", "--video", joined}));
    ASSERT_EQ(o.code, 0) << o.err;
    ASSERT_EQ(Run(with({"--loop", "--video", made})).code, 0);
    const Probed a = Probe(joined, true), b = Probe(made, true);
    EXPECT_EQ(a.frames, 8) << kind;  // 2 to 6 and back to 3
    EXPECT_EQ(a.frames, b.frames) << kind;
    EXPECT_TRUE(a.pictures == b.pictures) << kind;
  }
  // The same bytes: the GIF's one palette is chosen from the same frames.
  EXPECT_EQ(ReadFile("joined.gif"), ReadFile("made.gif"));
  const Probed master = Probe("joined.mkv", true);
  ASSERT_EQ(master.pictures.size(), 8u);
  // Picture 1 is the second frame of the range, frame 3, so it must match f-0003.png as displayed.
  EXPECT_TRUE(master.pictures[1] == Shown(ReadPng("f-0003.png")));
}

TEST_F(Video, OddSidesAreRoundedUpForYuv420AndSaidSo) {
  const Outcome o = Run({"--size", "33x25", "--frames", "2", "--video", "odd.mp4"});
  ASSERT_EQ(o.code, 0) << o.err;
  // Each odd side is raised by one pixel, 33 to 34 and 25 to 26, because 4:2:0 chroma covers 2x2
  // pixel blocks. The note goes to stderr and the run still succeeds.
  EXPECT_EQ(o.err, "quadrivia-render: H.264 in yuv420p wants even sides: 33x25 is rendered as 34x26\n");
  Probed p = Probe("odd.mp4");
  EXPECT_EQ(p.width, 34);
  EXPECT_EQ(p.height, 26);
  // An even upscale makes even sides of any picture; a lossless or palette video keeps any size.
  ASSERT_EQ(Run({"--size", "33x25", "--frames", "2", "--upscale", "2", "--video", "twice.webm"}).err, "");
  EXPECT_EQ(Probe("twice.webm").width, 66);
  const Outcome gif = Run({"--size", "33x25", "--frames", "4", "--upscale", "3", "--video", "odd.gif"});
  ASSERT_EQ(gif.code, 0) << gif.err;
  EXPECT_EQ(gif.err, "");
  p = Probe("odd.gif");
  EXPECT_EQ(p.width, 99);
  EXPECT_EQ(p.height, 75);
  // Without --fps a GIF takes render::FastestGifFps. The next check shows that 100 fps is refused
  // and the message asks for 50 or less.
  EXPECT_EQ(av_cmp_q(p.rate, AVRational{render::FastestGifFps, 1}), 0);  // a GIF's default
  EXPECT_NE(Run({"--size", "8x6", "--frames", "2", "--fps", "100", "--video", "fast.gif"}).err.find("--fps 50 or less"),
            std::string::npos);
}

TEST_F(Video, EveryErrorIsOneLineWithItsExitStatusAndLeavesNoFile) {
  const int usage = render::ExitUsage, failed = render::ExitFailed;
  // A folder named taken.mkv makes opening that output fail with "Is a directory".
  fs::create_directory("taken.mkv");
  const Refusal cases[] = {
      {{"--video", "zoom.avi", "--frames", "2"}, usage, "the video 'zoom.avi' must end in .mp4, .webm, .mkv or .gif"},
      {{"--video", "zoom"}, usage, "the video 'zoom' must end in"},
      {{"--video", "zoom.mp4"}, usage, "--video wants --frames N, or --loop"},
      {{"--video", "zoom.mp4", "--frames", "2", "-o", "f.png"}, usage, "it cannot go with --output"},
      {{"--catalog", "themes.dat", "--all", "--loop", "--video", "zoom.mp4"}, usage, "it cannot go with --all"},
      {{"--video", "zoom.mp4", "--loop", "--frames", "3"}, usage,
       "--loop takes one period of the Scale animation, as many frames as that is; it cannot go with --frames"},
      {{"--catalog", "themes.dat", "--theme", "1", "--loop", "--video", "zoom.mp4"}, usage,
       "--loop on the Coeff animation wants --frames N"},
      {{"--animate", "coeff", "--loop", "--video", "zoom.mp4"}, usage, "--loop on the Coeff animation wants --frames N"},
      {{"--video", "zoom.mkv", "--frames", "2", "--crf", "10"}, usage, "a .mkv video is lossless"},
      {{"--video", "zoom.gif", "--frames", "2", "--quality", "10"}, usage,
       "--quality sets the quality of .mp4 and .webm videos; a .gif video has its palette"},
      {{"--video", "zoom.mp4", "--frames", "2", "--crf", "52"}, usage,
       "--crf wants a whole number from 0 to 51 for H.264 (.mp4), not 52"},
      {{"--video", "zoom.webm", "--frames", "2", "--quality", "64"}, usage,
       "--quality wants a whole number from 0 to 63, not '64'"},
      {{"--video", "zoom.mp4", "--frames", "2", "--fps", "0"}, usage, "--fps wants a whole number from 1 to 1000, not '0'"},
      {{"--video", "zoom.mp4", "--frames", "2", "--upscale", "17"}, usage, "--upscale wants a whole number from 1 to 16"},
      {{"--size", "8000x6000", "--video", "zoom.mkv", "--frames", "1", "--upscale", "5"}, usage,
       "--upscale 5 makes a 40000x30000 video"},
      {{"--fps", "30"}, usage, "--fps wants --video FILE"},
      {{"--crf", "30"}, usage, "--crf wants --video FILE"},
      {{"--upscale", "2"}, usage, "--upscale wants --video FILE"},
      {{"--loop"}, usage, "--loop wants --video FILE"},
      {{"--video", "themes.dat/deeper/zoom.mp4", "--frames", "2"}, failed,
       "cannot make the folder \"themes.dat/deeper\""},
      {{"--video", "themes.dat/zoom.mp4", "--frames", "2"}, failed, "cannot make the folder \"themes.dat\""},
      {{"--video", "taken.mkv", "--frames", "2"}, failed, "cannot write \"taken.mkv\": Is a directory"},
      {{"--catalog", "themes.dat", "--theme", "9", "--frames", "2", "--video", "zoom.gif"}, failed,
       "theme position 9 is out of range"},
  };
  // The listing is taken after taken.mkv exists. Every refusal must leave exactly this listing: no
  // partial video and no temporary file.
  const std::vector<std::string> before = Entries();
  for (const Refusal& c : cases) {
    const auto [o, line] = ExpectRefused(c);
    EXPECT_EQ(Entries(), before) << line;
  }
}

// Each encoder in turn lacking from the libraries, as a build of FFmpeg without it would.
const char* missingEncoder = nullptr;
// This is the lookup installed as render::FindVideoEncoder. It answers nullptr for the one name
// held in missingEncoder and asks FFmpeg for every other name.
const AVCodec* WithoutOne(const char* name) {
  return std::strcmp(name, missingEncoder) == 0 ? nullptr : avcodec_find_encoder_by_name(name);
}

TEST_F(Video, AnEncoderTheLibrariesLackIsNamedWithItsPackage) {
  // The package name is built from the libavcodec major version this test is compiled against:
  // major N gives "libavcodecN".
  const std::string package = "libavcodec" + std::to_string(LIBAVCODEC_VERSION_MAJOR);
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"zoom.mp4", "the installed FFmpeg libraries have no H.264 encoder (libx264); Debian's " + package + " brings it"},
      {"zoom.webm", "no VP9 encoder (libvpx-vp9); Debian's " + package},
      {"zoom.mkv", "no FFV1 encoder (ffv1); Debian's " + package},
      {"zoom.gif", "no GIF encoder (gif); Debian's " + package},
  };
  for (const Case& c : cases) {
    // missingEncoder is set from the encoder name the writer asks for with this file's extension,
    // so exactly that lookup fails.
    missingEncoder = render::CodecOf(*render::VideoTypeOfName(c.file)).encoder;
    render::FindVideoEncoder = WithoutOne;
    const Outcome o = Run({"--size", "8x6", "--frames", "2", "--video", c.file});
    // The real lookup is restored straight after the run and before any expectation, so no later
    // test runs with the failing hook.
    render::FindVideoEncoder = avcodec_find_encoder_by_name;
    EXPECT_EQ(o.code, render::ExitFailed) << c.file;
    // rfind with start 0 can only match at position 0, so this checks that the error begins with
    // the "cannot write" prefix naming the file.
    EXPECT_EQ(o.err.rfind("quadrivia-render: cannot write \"" + std::string(c.file) + "\": ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // Exactly one newline means the whole error is one line.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(Entries(), std::vector<std::string>{"themes.dat"}) << c.file;
  }
}

TEST_F(Video, AVideoGivenUpLeavesTheOldFileAsItWas) {
  ASSERT_EQ(Run({"--size", "8x6", "--frames", "2", "-q", "--video", "old.gif"}).code, 0);
  const std::string old = ReadFile("old.gif");
  // For each type, a VideoFile is opened onto old.gif, given one 8x6 frame (48 pixels), and
  // destroyed at the end of the loop body without being finished.
  for (render::VideoType type : {render::VideoType::Mp4, render::VideoType::Gif}) {
    render::VideoFile video;
    video.Open("old.gif", {type, 8, 6, 1, 25, std::nullopt});
    const std::vector<tk::Color> frame(48, tk::RGB(1, 2, 3));
    video.Frame(frame.data());
    // Meanwhile the folder holds old.gif, themes.dat and the temporary file. Once the VideoFile is
    // destroyed, only the first two remain.
    EXPECT_EQ(Entries().size(), 3u);  // the temporary file beside it
  }
  EXPECT_EQ(ReadFile("old.gif"), old);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"old.gif", "themes.dat"}));
}

TEST(VideoFrames, OrderAndProgress) {
  EXPECT_EQ(render::FrameOrder(3, false), (std::vector<int>{0, 1, 2}));
  // With looping, the order runs 0 to n-1 and back down to 1, which is 2n-2 frames from n = 2 on:
  // 5 gives 8, 2 gives 2, and 1 gives just {0}.
  EXPECT_EQ(render::FrameOrder(5, true), (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1}));
  EXPECT_EQ(render::FrameOrder(2, true), (std::vector<int>{0, 1}));
  EXPECT_EQ(render::FrameOrder(1, true), (std::vector<int>{0}));
  EXPECT_EQ(render::VideoProgressText("frame", 1, 308, 0, 308, 0), "frame 1 of 308");
  // 24 frames done in 2.0 s is 12.0 frames/s. The remaining 284 of 308 take about 23.7 s, shown as
  // 0:24. With no time elapsed, as in the call above, neither rate nor time left is shown.
  EXPECT_EQ(render::VideoProgressText("frame", 25, 308, 24, 308, 2.0), "frame 25 of 308, 12.0 frames/s, 0:24 left");
  // The label's count (2 of 7200) is separate from the work count (1 of 14400). One frame in 2.0 s
  // is 0.50 frames/s, and the remaining 14399 take 28798 s, which is 7:59:58.
  EXPECT_EQ(render::VideoProgressText("choosing the palette, frame", 2, 7200, 1, 14400, 2.0),
            "choosing the palette, frame 2 of 7200, 0.50 frames/s, 7:59:58 left");
}

}  // namespace
