#pragma once
// A video file read back through FFmpeg's libraries, as a player reads it: the stream's
// codec, size, frame rate and colour tags, and every frame decoded.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"

namespace rendertest {

struct Probed {
  bool read = false;
  std::string codec;        // FFmpeg's codec name: h264, vp9, ffv1, gif
  std::string pixelFormat;  // as decoded
  int width = 0;
  int height = 0;
  AVRational rate{0, 1};  // frames per second
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  int frames = 0;
  // With `pictures` asked for, the frames of an RGB stream (bgr0, as FFV1 decodes) as colour values.
  std::vector<std::vector<tk::Color>> pictures;
};

inline Probed Probe(const std::filesystem::path& path, bool pictures = false) {
  Probed p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return p;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVCodec* decoder = nullptr;
  const int stream = avformat_find_stream_info(format, nullptr) >= 0
                         ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                         : -1;
  if (stream >= 0 && decoder && (codec = avcodec_alloc_context3(decoder)) &&
      avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(codec, decoder, nullptr) >= 0) {
    const AVStream* s = format->streams[stream];
    p.codec = avcodec_get_name(s->codecpar->codec_id);
    p.width = s->codecpar->width;
    p.height = s->codecpar->height;
    p.rate = s->avg_frame_rate;
    p.primaries = s->codecpar->color_primaries;
    p.transfer = s->codecpar->color_trc;
    p.matrix = s->codecpar->color_space;
    auto receive = [&] {
      while (avcodec_receive_frame(codec, frame) >= 0) {
        ++p.frames;
        p.pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
        if (pictures && frame->format == AV_PIX_FMT_BGR0) {
          std::vector<tk::Color> picture;
          for (int y = 0; y < frame->height; ++y) {
            const uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
            for (int x = 0; x < frame->width; ++x) picture.push_back(tk::RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
          }
          p.pictures.push_back(std::move(picture));
        }
        av_frame_unref(frame);
      }
    };
    bool ok = true;
    while (ok && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) ok = avcodec_send_packet(codec, packet) >= 0;
      av_packet_unref(packet);
      receive();
    }
    avcodec_send_packet(codec, nullptr);
    receive();
    p.read = ok;
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return p;
}

}  // namespace rendertest
