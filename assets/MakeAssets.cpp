// Makes the splash picture and the program's icon with the program's own engine and palette:
//   assets/splash.bmp     323 x 239, 24-bit: the start map, zoomed in, on the default wheel
//   assets/quadrivia.ico  32 x 32, 16 colours: the same map, small, in a 16-colour palette
//   quadrivia-N.bmp       N x N, 24-bit, N = 16, 24, 48, 64, 128, 256: the icon's view in full
//                         colour; with the icon as the 32-pixel one, the desktop's icon theme
//                         and the windows' icons (scripts/make-assets turns them into
//                         assets/icons/quadrivia-N.png)
// Run by scripts/make-assets; the program embeds the files at build time.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/StartValues.h"
#include "engine/Render.h"
#include "full/Bitmap.h"
#include "spectrum/Spectrum.h"
#include "toolkit/Image.h"

namespace {

std::vector<int> Counts(int w, int h, int maxIter, float scale, float cx, float cy, int& largest) {
  engine::RenderJob job{};
  for (int i = 0; i < 12; ++i) job.coef[i] = start::Coef[i];
  job.maxIter = maxIter;
  job.width = w;
  job.height = h;
  job.scale = scale;
  job.centreX = cx;
  job.centreY = cy;
  std::vector<int> counts(static_cast<std::size_t>(w) * h);
  largest = engine::RenderCounts(job, counts.data());
  return counts;
}

// The sizes of the desktop's icon theme (hicolor) that the program ships in full colour; at
// 32 pixels it ships the 16-colour icon itself.
constexpr int IconSizes[] = {16, 24, 48, 64, 128, 256};

void Put(std::vector<std::uint8_t>& v, std::uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "assets";

  // The splash: full range on the default hue walk, as the program itself colours.
  int largest = 0;
  const int w = 323, h = 239;
  const std::vector<int> counts = Counts(w, h, 200, 2.4f, 0.0f, 0.15f, largest);
  tk::Image wheel("Pallete");
  auto spectrum = std::make_unique<TSpectrum>();
  spectrum->Init(&wheel, largest, start::HueStart, start::HueEnd);
  spectrum->Update();
  tk::Canvas splash(w, h);
  for (int i = 0; i < w * h; ++i) splash.Data()[i] = counts[i] < largest ? spectrum->Colors[counts[i]] : 0;
  std::string error;
  if (!SaveBitmap(splash, folder + "/splash.bmp", &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // The desktop's icons: the small icon's view in the splash's colours, at every size of the
  // icon theme. Each pixel averages 4 x 4 sub-pixels (2 x 2 from 128 up), and the small sizes
  // look closer in, so that the figure still shows at 16 pixels.
  for (const int size : IconSizes) {
    const int n = size >= 128 ? 2 : 4;
    const int sub = size * n;
    const std::vector<int> c = Counts(sub, sub, 60, size <= 32 ? 2.4f : 3.2f, 0.0f, 0.0f, largest);
    spectrum->Init(&wheel, largest, start::HueStart, start::HueEnd);
    spectrum->Update();
    tk::Canvas icon(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int red = 0, green = 0, blue = 0;
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) {
            const int count = c[(y * n + j) * sub + x * n + i];
            const tk::Color colour = count < largest ? spectrum->Colors[count] : 0;
            red += colour & 0xFF;
            green += (colour >> 8) & 0xFF;
            blue += (colour >> 16) & 0xFF;
          }
        const int samples = n * n;
        icon.Data()[y * size + x] = tk::RGB((red + samples / 2) / samples, (green + samples / 2) / samples,
                                            (blue + samples / 2) / samples);
      }
    if (!SaveBitmap(icon, folder + "/quadrivia-" + std::to_string(size) + ".bmp", &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  // The icon: 16 colours, the first black, then fifteen steps of the same hue walk.
  const int s = 32;
  const std::vector<int> small = Counts(s, s, 60, 3.2f, 0.0f, 0.0f, largest);
  spectrum->Init(&wheel, 15, start::HueStart, start::HueEnd);
  spectrum->Update();
  std::vector<std::uint8_t> ico;
  Put(ico, 0, 2);
  Put(ico, 1, 2);  // an icon file
  Put(ico, 1, 2);  // with one image
  const std::uint32_t xorBytes = s * s / 2, andBytes = s * 4;
  const std::uint32_t imageBytes = 40 + 16 * 4 + xorBytes + andBytes;
  ico.push_back(s);
  ico.push_back(s);
  ico.push_back(16);
  ico.push_back(0);
  Put(ico, 1, 2);
  Put(ico, 4, 2);
  Put(ico, imageBytes, 4);
  Put(ico, 22, 4);
  Put(ico, 40, 4);
  Put(ico, s, 4);
  Put(ico, 2 * s, 4);  // the colour and mask halves
  Put(ico, 1, 2);
  Put(ico, 4, 2);
  Put(ico, 0, 4);
  Put(ico, xorBytes + andBytes, 4);
  for (int i = 0; i < 4; ++i) Put(ico, 0, 4);
  Put(ico, 0, 4);  // black
  for (int i = 0; i < 15; ++i) {
    const tk::Color c = spectrum->Colors[i];
    ico.push_back(static_cast<std::uint8_t>(c >> 16));
    ico.push_back(static_cast<std::uint8_t>(c >> 8));
    ico.push_back(static_cast<std::uint8_t>(c));
    ico.push_back(0);
  }
  for (int y = s - 1; y >= 0; --y)
    for (int x = 0; x < s; x += 2) {
      auto index = [&](int px) {
        const int n = small[y * s + px];
        return n >= largest ? 0 : 1 + n * 15 / (largest > 0 ? largest : 1);
      };
      ico.push_back(static_cast<std::uint8_t>(index(x) << 4 | index(x + 1)));
    }
  for (std::uint32_t i = 0; i < andBytes; ++i) ico.push_back(0);  // fully opaque
  std::ofstream out(folder + "/quadrivia.ico", std::ios::binary);
  out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  return out ? 0 : 1;
}
