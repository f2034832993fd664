#include "frontend/qt/Fonts.h"

#include <string_view>

namespace qtfront {

namespace {

struct StandIn {
  std::string_view face;  // as the form descriptions name it
  const char* family;     // what shows it
  int scale;              // pixel size = described height * scale / 26, rounded
};

constexpr int ScaleBase = 26;

// The fields were laid out for the original faces, and the texts the program writes must fit
// them whole: a coefficient's twelve characters ("-100.0000000") in the panel's 57-pixel
// fields, "10.0000000" in the 73-pixel scale field, the splash's lines in their 17-pixel rows.
constexpr StandIn StandIns[] = {
    // The coefficients panel's fields are the narrowest: the condensed face holds twelve
    // characters in 57 pixels at 10/13 of the height (13 pixels become 10, 32 become 25).
    {"MS Sans Serif", "Liberation Sans Narrow", 20},
    // Arial Narrow's own metrics; the height is taken as the whole line's (ascent and descent),
    // so a 17-pixel text is 15 pixels to the em.
    {"Arial Narrow", "Liberation Sans Narrow", 23},
    // The banner's face; Comic Neue has room to spare in its field.
    {"Comic Sans MS", "Comic Neue", ScaleBase},
};

}  // namespace

QFont StandInFont(const tk::Font& f) {
  const int height = f.Height > 0 ? f.Height : 13;
  QString family = QString::fromStdString(f.Name);
  int size = height;
  for (const StandIn& s : StandIns) {
    if (s.face == f.Name) {
      family = s.family;
      size = (height * s.scale + ScaleBase / 2) / ScaleBase;
      break;
    }
  }
  QFont q(family);
  q.setPixelSize(size > 0 ? size : 1);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  // Glyphs keep their designed widths (no rounding to whole pixels under full hinting), so a
  // text measures the same on every desktop as in the tests.
  q.setHintingPreference(QFont::PreferVerticalHinting);
  return q;
}

QStringList StandInFamilies() {
  QStringList families;
  for (const StandIn& s : StandIns)
    if (!families.contains(s.family)) families << s.family;
  return families;
}

}  // namespace qtfront
