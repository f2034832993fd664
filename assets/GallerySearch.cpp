// Finds candidates for the starter gallery with the program's own generator, and copies the
// chosen ones into the gallery's catalogue (scripts/make-gallery drives it):
//
//   quadrivia_gallery_search search OUT.dat COUNT SEED
//       COUNT pictures made the way a user makes them: "New" with "Auto" (one to three
//       presses, so that several terms of the map are random), a palette walk and
//       distribution drawn at random, and often a zoom onto the busiest part of the picture;
//       a picture with few distinct counts, or one count over half of it, is passed over;
//       each kept is saved through the catalogue dialog as c001, c002, ... into OUT.dat.
//   quadrivia_gallery_search pick CANDIDATES.dat OUT.dat NAME=NEWNAME ...
//       appends the named candidates to OUT.dat under their new names, in the order given.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Colouring.h"
#include "engine/Random.h"
#include "render/Session.h"
#include "themes/Catalog.h"

namespace {

// The pixel of the main picture whose 9 x 9 neighbourhood holds the most distinct counts.
std::pair<int, int> BusiestPixel(const TMainForm& m) {
  const int w = m.Image1->Width, h = m.Image1->Height;
  int best = -1, bx = w / 2, by = h / 2;
  for (int y = 4; y < h - 4; y += 2)
    for (int x = 4; x < w - 4; x += 2) {
      std::set<int> counts;
      for (int j = -4; j <= 4; ++j)
        for (int i = -4; i <= 4; ++i) counts.insert(m.IterBuffer[(y + j) * w + x + i]);
      if (static_cast<int>(counts.size()) > best) {
        best = static_cast<int>(counts.size());
        bx = x;
        by = y;
      }
    }
  return {bx, by};
}

// Whether the main picture is worth a look: many distinct counts, none covering most of it.
bool Lively(const TMainForm& m) {
  const int n = m.Image1->Width * m.Image1->Height;
  std::vector<int> seen(engine::PaletteSize + 1, 0);
  for (int i = 0; i < n; ++i) ++seen[std::clamp(m.IterBuffer[i], 0, engine::PaletteSize)];
  const int distinct = static_cast<int>(std::count_if(seen.begin(), seen.end(), [](int c) { return c > 0; }));
  const int most = *std::max_element(seen.begin(), seen.end());
  return distinct >= 24 && most < n / 2;
}

int Search(const std::string& out, int count, unsigned seed) {
  render::WindowSession session;
  TMainForm& m = session.Main();
  engine::SharedRandom().Seed(seed);
  std::mt19937 rng(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double p) { return uniform(0, 1) < p; };
  const int limits[] = {60, 120, 200, 300, 500, 999};

  m.E_LimColors->UserSetText("12");
  int tries = 0;
  for (int n = 1; n <= count; ++tries) {
    // The view the generator looks through, then "New" with "Auto".
    render::PictureChanges view;
    view.scale = 9.9f;
    view.centre = std::make_pair(0.0f, 0.0f);
    session.Change(view);
    session.SetIterationLimit(limits[rng() % 6]);
    m.CB_AutoNew->SetChecked(true);
    const int presses = 1 + static_cast<int>(rng() % 3);
    for (int p = 0; p < presses; ++p) m.Button1->UserClick();
    m.CB_AutoNew->SetChecked(false);

    // Colours: a walk round part of the wheel, either way; one picture in three squared.
    render::PictureChanges colours;
    const float start = static_cast<float>(uniform(0, 6.28));
    const float end = static_cast<float>(std::fmod(start + uniform(1.5, 6.2), 6.2831852));
    colours.hues = render::PictureChanges::Hues{start, end, chance(0.3)};
    colours.square = chance(0.6);
    colours.fullRange = !chance(0.15);
    session.Change(colours);

    // Often closer in, on the busiest part; kept only when the closer picture has colours.
    if (chance(0.7)) {
      const float scale = m.Scale, cx = m.CentreX, cy = m.CentreY;
      const auto [x, y] = BusiestPixel(m);
      m.Image1->UserMouseDown(tk::MouseButton::Left, x, y);
      render::PictureChanges zoom;
      zoom.scale = static_cast<float>(scale / uniform(2, 10));
      session.Change(zoom);
      if (m.RealColors < 12) {
        render::PictureChanges back;
        back.scale = scale;
        back.centre = std::make_pair(cx, cy);
        session.Change(back);
      }
    }
    if (!Lively(m)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "c%03d", n++);
    session.SaveTheme(name);
  }
  std::fprintf(stderr, "%d candidates kept of %d tried\n", count, tries);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << session.CatalogueText();
  return file.flush() ? 0 : 1;
}

int Pick(const std::string& candidates, const std::string& out, const std::vector<std::string>& pairs) {
  const catalog::CatalogFiles from{candidates};
  const catalog::CatalogFiles to{out};
  const auto names = catalog::ListNames(from);
  if (!names) {
    std::fprintf(stderr, "cannot read %s\n", candidates.c_str());
    return 1;
  }
  for (const std::string& pair : pairs) {
    const std::size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const auto at = std::find(names->begin(), names->end(), name);
    if (eq == std::string::npos || at == names->end()) {
      std::fprintf(stderr, "no candidate %s (give NAME=NEWNAME)\n", pair.c_str());
      return 1;
    }
    catalog::ThemeRecord r;
    catalog::ReadThrough(static_cast<int>(at - names->begin()), r, from);
    r.Name = pair.substr(eq + 1);
    if (!catalog::AppendRecord(r, to)) {
      std::fprintf(stderr, "cannot append %s to %s\n", r.Name.c_str(), out.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "search")
    return Search(args[1], std::stoi(args[2]), std::stoul(args[3]));
  if (args.size() >= 3 && args[0] == "pick") return Pick(args[1], args[2], {args.begin() + 3, args.end()});
  std::fprintf(stderr,
               "usage: quadrivia_gallery_search search OUT.dat COUNT SEED\n"
               "       quadrivia_gallery_search pick CANDIDATES.dat OUT.dat NAME=NEWNAME ...\n");
  return 2;
}
