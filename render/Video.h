#pragma once
// Video files of rendered frames, through FFmpeg's libraries. The container and the codec
// follow the file's extension; the frames come one at a time as colour values, from any
// source (the live animation, frame files), and the file takes its name only once whole.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/Canvas.h"

struct AVCodec;

namespace render {

enum class VideoType { Mp4, WebM, Mkv, Gif };

// The video type of a file name by its extension (any capitals), or nothing.
std::optional<VideoType> VideoTypeOfName(const std::string& path);

// The fastest GIF that plays true: its delays are whole hundredths of a second, and browsers
// and players show a delay under 2 hundredths as a tenth.
inline constexpr int FastestGifFps = 50;

// What a type of video is made of.
struct VideoCodec {
  const char* name;       // as people call it: "H.264"
  const char* encoder;    // FFmpeg's encoder: "libx264"
  const char* muxer;      // FFmpeg's container format: "mp4"
  const char* extension;  // ".mp4"
  int mostCrf;            // the largest --crf, or -1 where quality is not a setting
  int defaultCrf;
  bool evenSides;  // 4:2:0 chroma: one sample per 2 x 2 pixels
};
const VideoCodec& CodecOf(VideoType type);

// The picture size to render for a video of `type` whose pixels are `upscale` x `upscale`
// blocks: a side that would make an odd video side is rounded up, where the codec needs
// even sides.
std::pair<int, int> VideoFrameSize(VideoType type, int width, int height, int upscale);

struct VideoSettings {
  VideoType type = VideoType::Mp4;
  int width = 0;  // the frames' size as they are given
  int height = 0;
  int upscale = 1;  // each pixel becomes an upscale x upscale block of the video (nearest neighbour)
  int fps = 100;
  std::optional<int> crf;  // the codec's default when not given
};

// FFmpeg's encoder lookup. A test may put another in, to see how an encoder that the
// installed libraries lack is reported.
extern const AVCodec* (*FindVideoEncoder)(const char* name);

// One video file. Frames are encoded as they come (the encoder keeps its own few frames of
// look-ahead), so memory follows a frame, not the video. A GIF takes its frames twice: its
// one palette is chosen from all of them (FFmpeg's palettegen) before the first is encoded
// through it (paletteuse).
class VideoFile {
 public:
  VideoFile();
  ~VideoFile();  // an unfinished file is removed; an old file of that name stays as it was
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Makes the temporary file beside `path` and sets the encoder up. Throws
  // std::runtime_error saying why it cannot, in one line.
  void Open(const std::string& path, const VideoSettings& settings);
  // How many times the frames are to be given: 2 for a GIF, 1 otherwise.
  int Passes() const;
  // The next frame: width x height colours, row by row; a colour's low 24 bits are shown.
  void Frame(const tk::Color* pixels);
  // Ends a pass that is not the last; every pass has the same frames, in the same order.
  void EndPass();
  // Ends the last pass and gives the file its name.
  void Finish();

  struct Encoder;

 private:
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace render
