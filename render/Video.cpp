/*
 * Writes frames of colour values to an MP4, WebM, Matroska or GIF file through the FFmpeg
 * libraries. VideoFile owns an Encoder, which Open sets up completely. Each Frame packs the pixels
 * into B, G, R bytes, makes each pixel an upscale x upscale block, converts the result to the
 * encoder's format and passes the packets to the muxer. Finish drains the encoder, writes the
 * trailer and commits the temporary file. A GIF takes two passes: the first feeds every frame to
 * palettegen, EndPass takes the palette and builds a paletteuse graph, and the second feeds the
 * same frames again to be dithered and encoded. Any failure in Frame, EndPass or Finish drops the
 * Encoder, and with it the temporary file.
 */
#include "render/Video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "toolkit/FileReplacement.h"

namespace render {

// Open finds each codec's encoder through this pointer, which starts at the library's lookup by
// name.
const AVCodec* (*FindVideoEncoder)(const char* name) = avcodec_find_encoder_by_name;

namespace {

// CodecOf indexes this table by VideoType's value, so its order must follow the enum: Mp4, WebM,
// Mkv, Gif. The last field, evenSides, is true only for the two 4:2:0 codecs.
constexpr VideoCodec Codecs[] = {
    {"H.264", "libx264", "mp4", ".mp4", 51, 18, true},
    {"VP9", "libvpx-vp9", "webm", ".webm", 63, 31, true},
    {"FFV1", "ffv1", "matroska", ".mkv", -1, 0, false},
    {"GIF", "gif", "gif", ".gif", -1, 0, false},
};

// The Debian packages of the libraries, by the versions built against.
std::string Package(const char* library, int major) { return std::string(library) + std::to_string(major); }

// The libraries' own messages are not printed: the program says in one line what went
// wrong. The last error they logged is kept to say why a call failed.
std::mutex logMutex;
// Written from the library's log callback on whatever thread logs, so it is guarded by logMutex;
// it is cleared before each call whose failure Reason reports.
std::string lastLibraryError;

void OnLibraryMessage(void*, int level, const char* format, va_list args) {
  // Levels above AV_LOG_ERROR are warnings and chatter and are dropped; errors and anything more
  // severe are kept.
  if (level > AV_LOG_ERROR) return;
  char line[512];
  // A message longer than the buffer is cut to 511 characters; the trailing newline the library
  // adds is stripped below.
  std::vsnprintf(line, sizeof line, format, args);
  std::string text(line);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(logMutex);
  lastLibraryError = text;
}

void QuietLibraries() {
  static std::once_flag once;
  // The callback is process-wide; call_once installs it a single time even when several videos
  // open at once.
  std::call_once(once, [] { av_log_set_callback(OnLibraryMessage); });
}

void ForgetLibraryError() {
  std::lock_guard<std::mutex> lock(logMutex);
  lastLibraryError.clear();
}

// Why a call failed: the library's own words where it logged any, else the error code's.
std::string Reason(int code) {
  {
    std::lock_guard<std::mutex> lock(logMutex);
    // The logged text wins over the code's text. That is why callers clear it before each call;
    // otherwise an error logged by an earlier call would be given as the reason.
    if (!lastLibraryError.empty()) return lastLibraryError;
  }
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Colour values as B, G, R, `fill` bytes, each pixel made an n x n block.
void Pack(const tk::Color* pixels, int width, int height, int n, std::uint8_t fill, AVFrame* into) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * n * 4;
  for (int y = 0; y < height; ++y) {
    const tk::Color* row = pixels + static_cast<std::size_t>(y) * width;
    std::uint8_t* first = into->data[0] + static_cast<std::ptrdiff_t>(y) * n * into->linesize[0];
    std::uint8_t* p = first;
    for (int x = 0; x < width; ++x) {
      const tk::Color c = row[x];
      for (int i = 0; i < n; ++i, p += 4) {
        // A tk::Color holds red in its low byte, green in the next and blue in the one above; the
        // shifts place them in the frame's B, G, R order.
        p[0] = static_cast<std::uint8_t>(c >> 16);  // blue
        p[1] = static_cast<std::uint8_t>(c >> 8);   // green
        p[2] = static_cast<std::uint8_t>(c);        // red
        p[3] = fill;
      }
    }
    // Only the first line of each block is built; the n - 1 lines under it are copies, stepped by
    // linesize because frame lines may be padded.
    for (int j = 1; j < n; ++j) std::memcpy(first + static_cast<std::ptrdiff_t>(j) * into->linesize[0], first, rowBytes);
  }
}

// A palette picture with each pixel made an n x n block, and its palette.
void Enlarge(const AVFrame* from, int n, AVFrame* into) {
  for (int y = 0; y < from->height; ++y) {
    const std::uint8_t* row = from->data[0] + static_cast<std::ptrdiff_t>(y) * from->linesize[0];
    std::uint8_t* first = into->data[0] + static_cast<std::ptrdiff_t>(y) * n * into->linesize[0];
    // Palette indexes are one byte each, so memset repeats a pixel's index n times along the line.
    for (int x = 0; x < from->width; ++x) std::memset(first + static_cast<std::ptrdiff_t>(x) * n, row[x], n);
    for (int j = 1; j < n; ++j)
      std::memcpy(first + static_cast<std::ptrdiff_t>(j) * into->linesize[0], first,
                  static_cast<std::size_t>(from->width) * n);
  }
  // The palette lives in the frame's second plane and is copied whole.
  std::memcpy(into->data[1], from->data[1], AVPALETTE_SIZE);
}

}  // namespace

std::optional<VideoType> VideoTypeOfName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Compared in lower case, so "A.MP4" is an Mp4; a name without a known extension gives nothing.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (VideoType t : {VideoType::Mp4, VideoType::WebM, VideoType::Mkv, VideoType::Gif})
    if (ext == CodecOf(t).extension) return t;
  return std::nullopt;
}

const VideoCodec& CodecOf(VideoType type) { return Codecs[static_cast<int>(type)]; }

std::pair<int, int> VideoFrameSize(VideoType type, int width, int height, int upscale) {
  if (!CodecOf(type).evenSides) return {width, height};
  // A side changes only when the video's side, side * upscale, is odd: 101 at upscale 1 becomes
  // 102, while 101 at upscale 2 stays 101 because 202 is even. The result is in frame pixels,
  // before upscaling.
  auto even = [upscale](int side) { return side * upscale % 2 == 0 ? side : side + 1; };
  return {even(width), even(height)};
}

// Everything one open video owns. Every pointer starts null, and the destructor frees them all. It
// also runs when Open throws partway, because VideoFile::Open takes the Encoder over only after
// Open returns.
struct VideoFile::Encoder {
  std::string path;
  VideoSettings settings;
  const VideoCodec* info = nullptr;
  FileReplacement file;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;  // what the encoder takes: the video's size and pixel format
  AVFrame* rgb = nullptr;      // B, G, R, X bytes: for 4:2:0 the video's size, for a GIF the frames'
  SwsContext* convert = nullptr;
  // A GIF's filters: palettegen in the first pass, paletteuse in the second.
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* paletteSource = nullptr;
  AVFilterContext* sink = nullptr;
  AVFrame* palette = nullptr;
  AVFrame* filtered = nullptr;
  // 0 in the first pass and 1 in a GIF's second. framesInPass counts the current pass so that
  // Finish can require the second pass to match the first. nextPts numbers only the frames
  // actually encoded.
  int pass = 0;
  std::int64_t framesInPass = 0;
  std::int64_t framesInFirstPass = 0;
  std::int64_t nextPts = 0;

  ~Encoder() {
    avfilter_graph_free(&graph);
    sws_freeContext(convert);
    av_frame_free(&picture);
    av_frame_free(&rgb);
    av_frame_free(&palette);
    av_frame_free(&filtered);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format) {
      // The I/O context is closed before the format context is freed; after a successful Finish,
      // avio_closep has already left pb null.
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
    // `file`, destroyed after this, removes the temporary file unless it was committed.
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("cannot write \"" + path + "\": " + what);
  }
  // The code's reason is the library's logged text when there is any, which is why callers clear
  // it first.
  [[noreturn]] void Fail(const std::string& what, int code) const { Fail(what + ": " + Reason(code)); }
  std::string EncoderName() const { return std::string("the ") + info->name + " encoder (" + info->encoder + ")"; }

  bool IsGif() const { return settings.type == VideoType::Gif; }
  // The video's size is the frames' size times upscale.
  int Width() const { return settings.width * settings.upscale; }
  int Height() const { return settings.height * settings.upscale; }

  AVFrame* NewFrame(int width, int height, AVPixelFormat pixelFormat) const {
    AVFrame* f = av_frame_alloc();
    if (!f) throw std::bad_alloc();
    f->width = width;
    f->height = height;
    f->format = pixelFormat;
    // Alignment 0 lets the library choose it, so line sizes may exceed width times bytes per
    // pixel.
    if (av_frame_get_buffer(f, 0) < 0) {
      av_frame_free(&f);
      throw std::bad_alloc();
    }
    return f;
  }

  void Open() {
    const int width = Width(), height = Height();
    // What the libraries lack is told before anything is made.
    const AVCodec* encoder = FindVideoEncoder(info->encoder);
    if (!encoder)
      Fail(std::string("the installed FFmpeg libraries have no ") + info->name + " encoder (" + info->encoder +
           "); Debian's " + Package("libavcodec", LIBAVCODEC_VERSION_MAJOR) + " brings it");
    const AVOutputFormat* muxer = av_guess_format(info->muxer, nullptr, nullptr);
    if (!muxer)
      Fail(std::string("the installed FFmpeg libraries cannot write ") + info->extension + " files (" + info->muxer +
           "); Debian's " + Package("libavformat", LIBAVFORMAT_VERSION_MAJOR) + " brings it");
    if (IsGif())
      for (const char* filter : {"buffer", "buffersink", "palettegen", "paletteuse"})
        if (!avfilter_get_by_name(filter))
          Fail(std::string("the installed FFmpeg libraries have no ") + filter + " filter; Debian's " +
               Package("libavfilter", LIBAVFILTER_VERSION_MAJOR) + " brings it");

    if (!file.Open(path)) Fail(file.Error());
    // By name, so that the MP4 muxer can read back what it wrote to move its index to the
    // front; "file:" keeps a colon in the name from reading as a protocol.
    const std::string url = "file:" + file.TemporaryPath();
    // A failure to allocate the output context is treated as running out of memory.
    if (avformat_alloc_output_context2(&format, muxer, nullptr, url.c_str()) < 0 || !format) throw std::bad_alloc();
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(encoder);
    packet = av_packet_alloc();
    if (!stream || !codec || !packet) throw std::bad_alloc();

    codec->width = width;
    codec->height = height;
    // A time base of 1/fps makes each pts step one frame: at 30 frames per second, pts 45 is 1.5
    // seconds in.
    codec->time_base = AVRational{1, settings.fps};
    codec->framerate = AVRational{settings.fps, 1};
    codec->sample_aspect_ratio = AVRational{1, 1};
    codec->thread_count = 0;  // as many as the machine has
    // Muxers that ask for a global header get the codec's header in the stream parameters instead
    // of in each key frame.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // The quality comes from settings.crf or the codec's default, but only the MP4 and WebM cases
    // pass it on.
    const std::string crf = std::to_string(settings.crf.value_or(info->defaultCrf));
    switch (settings.type) {
      case VideoType::Mp4:
      case VideoType::WebM:
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_BT709;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_range = AVCOL_RANGE_MPEG;
        av_dict_set(&options, "crf", crf.c_str(), 0);
        if (settings.type == VideoType::WebM) {
          // Constant quality: no bit rate to meet.
          codec->bit_rate = 0;
          av_dict_set(&options, "row-mt", "1", 0);
          av_dict_set(&options, "cpu-used", "2", 0);
        }
        break;
      case VideoType::Mkv:
        // Lossless RGB, every frame a key frame, slices checked by CRCs: a master to cut from.
        codec->pix_fmt = AV_PIX_FMT_BGR0;
        codec->gop_size = 1;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_IEC61966_2_1;
        codec->colorspace = AVCOL_SPC_RGB;
        codec->color_range = AVCOL_RANGE_JPEG;
        av_dict_set(&options, "level", "3", 0);
        av_dict_set(&options, "slicecrc", "1", 0);
        break;
      case VideoType::Gif:
        codec->pix_fmt = AV_PIX_FMT_PAL8;
        break;
    }
    // Cleared so that Reason reports what this call logged and nothing older.
    ForgetLibraryError();
    int r = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (r < 0)
      Fail(EncoderName() + " cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " video at " +
               std::to_string(settings.fps) + " frames per second",
           r);
    // Copied after avcodec_open2, so the stream parameters carry what opening the encoder
    // produced.
    if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) throw std::bad_alloc();
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;

    r = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) Fail("cannot open its temporary file", r);
    AVDictionary* muxing = nullptr;
    if (settings.type == VideoType::Mp4) av_dict_set(&muxing, "movflags", "+faststart", 0);  // plays while it loads
    if (IsGif()) av_dict_set(&muxing, "loop", "0", 0);  // for ever
    ForgetLibraryError();
    r = avformat_write_header(format, &muxing);
    av_dict_free(&muxing);
    if (r < 0) Fail("cannot start the file", r);

    switch (settings.type) {
      case VideoType::Mp4:
      case VideoType::WebM:
        // For 4:2:0, frames are packed into rgb at the video's size and converted into picture by
        // `convert`.
        picture = NewFrame(width, height, AV_PIX_FMT_YUV420P);
        rgb = NewFrame(width, height, AV_PIX_FMT_BGR0);
        // The BT.709 matrix in video range, as the stream is tagged; the chroma of each 2 x 2
        // block from the full-resolution colours.
        convert = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        if (!convert) Fail("cannot convert the colours to 4:2:0");
        // Full-range input (1) to video-range output (0), with brightness 0 and contrast and
        // saturation at 1 << 16, which is 1.0 in libswscale's 16.16 fixed point.
        sws_setColorspaceDetails(convert, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709),
                                 0, 0, 1 << 16, 1 << 16);
        break;
      case VideoType::Mkv:
        picture = NewFrame(width, height, AV_PIX_FMT_BGR0);
        break;
      case VideoType::Gif:
        picture = NewFrame(width, height, AV_PIX_FMT_PAL8);
        // A GIF packs at the frames' own size: dithering works on the small picture, and Enlarge
        // upscales the indexed result afterwards.
        rgb = NewFrame(settings.width, settings.height, AV_PIX_FMT_BGRA);
        filtered = av_frame_alloc();
        if (!filtered) throw std::bad_alloc();
        MakePaletteGraph();
        break;
    }
  }

  // --- A GIF's filters ---

  AVFilterContext* AddFilter(const char* name, const char* label, const std::string& args) {
    AVFilterContext* f = nullptr;
    const int r = avfilter_graph_create_filter(&f, avfilter_get_by_name(name), label,
                                               args.empty() ? nullptr : args.c_str(), nullptr, graph);
    if (r < 0) Fail(std::string("cannot set the ") + name + " filter up", r);
    return f;
  }

  std::string SourceArgs(const AVFrame* like) const {
    // The buffer source is described by the frame it will be fed, with the same 1/fps time base as
    // the encoder.
    return "video_size=" + std::to_string(like->width) + "x" + std::to_string(like->height) +
           ":pix_fmt=" + av_get_pix_fmt_name(static_cast<AVPixelFormat>(like->format)) + ":time_base=1/" +
           std::to_string(settings.fps) + ":pixel_aspect=1/1";
  }

  void Link(AVFilterContext* from, AVFilterContext* to, unsigned input = 0) {
    if (avfilter_link(from, 0, to, input) < 0) throw std::bad_alloc();
  }

  void ConfigureGraph() {
    ForgetLibraryError();
    const int r = avfilter_graph_config(graph, nullptr);
    if (r < 0) Fail("cannot set the GIF palette's filters up", r);
  }

  // The first pass: every frame into palettegen's colour count.
  void MakePaletteGraph() {
    graph = avfilter_graph_alloc();
    if (!graph) throw std::bad_alloc();
    // buffer feeds palettegen, which feeds the sink; palettegen gives its palette only after its
    // input ends, which EndPass brings about.
    source = AddFilter("buffer", "frames", SourceArgs(rgb));
    AVFilterContext* generate = AddFilter("palettegen", "palettegen", "");
    sink = AddFilter("buffersink", "palette", "");
    Link(source, generate);
    Link(generate, sink);
    ConfigureGraph();
  }

  // The second pass: every frame through paletteuse with the palette of the first.
  void MakeDitherGraph() {
    // The first pass's graph is freed, and source and sink are replaced by the new graph's
    // filters.
    avfilter_graph_free(&graph);
    graph = avfilter_graph_alloc();
    if (!graph) throw std::bad_alloc();
    source = AddFilter("buffer", "frames", SourceArgs(rgb));
    paletteSource = AddFilter("buffer", "palette", SourceArgs(palette));
    AVFilterContext* use = AddFilter("paletteuse", "paletteuse", "");
    sink = AddFilter("buffersink", "indexed", "");
    // The sink accepts only PAL8, so the graph hands out indexed frames in the encoder's own pixel
    // format.
    const AVPixelFormat indexed[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
    if (av_opt_set_int_list(sink, "pix_fmts", indexed, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
      throw std::bad_alloc();
    Link(source, use, 0);
    Link(paletteSource, use, 1);
    Link(use, sink);
    ConfigureGraph();
    // One palette for every frame: it ends its input, and paletteuse keeps it.
    palette->pts = 0;
    if (av_buffersrc_add_frame_flags(paletteSource, palette, AV_BUFFERSRC_FLAG_KEEP_REF) < 0 ||
        av_buffersrc_add_frame_flags(paletteSource, nullptr, 0) < 0)
      Fail("cannot give the GIF its palette");
  }

  void Filter(AVFrame* frame) {
    ForgetLibraryError();
    // Pushed through at once: frames waiting in the graph would pile up.
    const int r = av_buffersrc_add_frame_flags(source, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
    if (r < 0) Fail("the GIF palette's filters refused a frame", r);
  }

  // Encodes what paletteuse has finished.
  void EncodeDithered() {
    for (;;) {
      const int r = av_buffersink_get_frame(sink, filtered);
      // EAGAIN means nothing is ready yet and EOF that the graph is drained; neither is an error.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      if (r < 0) Fail("the GIF palette's filters failed", r);
      AVFrame* out = filtered;
      if (settings.upscale > 1) {
        if (av_frame_make_writable(picture) < 0) throw std::bad_alloc();
        Enlarge(filtered, settings.upscale, picture);
        out = picture;
      }
      // Encoded frames are numbered by nextPts rather than by the filter's pts.
      out->pts = nextPts++;
      Encode(out);
      // Unreferenced so that filtered can receive the next frame.
      av_frame_unref(filtered);
    }
  }

  // --- Encoding and writing ---

  void Encode(AVFrame* frame) {
    ForgetLibraryError();
    // A null frame, as Finish sends, flushes the encoder.
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) Fail(EncoderName() + " failed", r);
    for (;;) {
      r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      if (r < 0) Fail(EncoderName() + " failed", r);
      if (packet->duration <= 0) packet->duration = 1;  // one frame, in the codec's time base
      // Rescaled from the codec's time base to the stream's, which avformat_write_header may have
      // changed.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      r = av_interleaved_write_frame(format, packet);
      if (r < 0) Fail(Reason(r));
    }
  }

  void Frame(const tk::Color* pixels) {
    ++framesInPass;
    if (IsGif()) {
      if (av_frame_make_writable(rgb) < 0) throw std::bad_alloc();
      Pack(pixels, settings.width, settings.height, 1, 0xFF, rgb);
      // The pts counts from 0 again in each pass, because framesInPass is reset by EndPass.
      rgb->pts = framesInPass - 1;
      Filter(rgb);
      // First-pass frames only feed palettegen; only the second pass produces output.
      if (pass == 1) EncodeDithered();
      return;
    }
    // Matroska packs straight into picture, already BGR0 at the video's size; MP4 and WebM pack
    // into rgb and convert.
    AVFrame* packed = settings.type == VideoType::Mkv ? picture : rgb;
    if (av_frame_make_writable(packed) < 0) throw std::bad_alloc();
    // The fourth byte is padding in BGR0, so 0 here, while the GIF's BGRA frames get 0xFF, fully
    // opaque.
    Pack(pixels, settings.width, settings.height, settings.upscale, 0, packed);
    if (convert) {
      if (av_frame_make_writable(picture) < 0) throw std::bad_alloc();
      sws_scale(convert, rgb->data, rgb->linesize, 0, rgb->height, picture->data, picture->linesize);
    }
    picture->pts = nextPts++;
    Encode(picture);
  }

  void EndPass() {
    // Called only once, at the end of a GIF's first pass.
    if (!IsGif() || pass != 0) throw std::logic_error("a video pass ended that it does not have");
    // A null frame ends the buffer source, after which palettegen gives its one palette to the
    // sink.
    Filter(nullptr);
    palette = av_frame_alloc();
    if (!palette) throw std::bad_alloc();
    const int r = av_buffersink_get_frame(sink, palette);
    if (r < 0) Fail("cannot choose the GIF's palette", r);
    framesInFirstPass = framesInPass;
    framesInPass = 0;
    pass = 1;
    MakeDitherGraph();
  }

  void Finish() {
    // For a GIF, 10 frames in the first pass and 9 in the second throw here, as does finishing a
    // GIF still in its first pass.
    if (pass != Passes() - 1 || (pass > 0 && framesInPass != framesInFirstPass))
      throw std::logic_error("a video finished without all its passes");
    if (IsGif()) {
      Filter(nullptr);
      EncodeDithered();
    }
    Encode(nullptr);  // the frames the encoder still holds
    ForgetLibraryError();
    int r = av_write_trailer(format);
    if (r < 0) Fail(Reason(r));
    // A write error kept on the I/O context is checked on its own, apart from the trailer's
    // result.
    if (format->pb->error < 0) Fail(Reason(format->pb->error));
    r = avio_closep(&format->pb);
    if (r < 0) Fail(Reason(r));
    // The name is taken only after the file is closed, so a partial video never replaces `path`.
    if (!file.Commit()) Fail(file.Error());
  }

  int Passes() const { return IsGif() ? 2 : 1; }
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

void VideoFile::Open(const std::string& path, const VideoSettings& settings) {
  if (settings.width <= 0 || settings.height <= 0 || settings.upscale <= 0 || settings.fps <= 0)
    throw std::invalid_argument("empty video");
  QuietLibraries();
  // A video already open is dropped first, along with its temporary file; if Open throws, encoder_
  // stays empty.
  encoder_.reset();
  auto e = std::make_unique<Encoder>();
  e->path = path;
  e->settings = settings;
  e->info = &CodecOf(settings.type);
  e->Open();
  encoder_ = std::move(e);
}

// With nothing open, one pass is reported.
int VideoFile::Passes() const { return encoder_ ? encoder_->Passes() : 1; }

void VideoFile::Frame(const tk::Color* pixels) {
  if (!encoder_) throw std::logic_error("video not open");
  try {
    encoder_->Frame(pixels);
  } catch (...) {
    encoder_.reset();  // a failed video is given up: its temporary file goes
    throw;
  }
}

void VideoFile::EndPass() {
  if (!encoder_) throw std::logic_error("video not open");
  try {
    encoder_->EndPass();
  } catch (...) {
    encoder_.reset();
    throw;
  }
}

void VideoFile::Finish() {
  if (!encoder_) throw std::logic_error("video not open");
  try {
    encoder_->Finish();
  } catch (...) {
    encoder_.reset();
    throw;
  }
  // Dropped after a successful Finish as well, so the VideoFile can be opened again.
  encoder_.reset();
}

}  // namespace render
