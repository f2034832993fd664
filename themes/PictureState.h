#pragma once
// A picture apart from any window: the map, its drift, the view and the colouring, as a theme
// keeps them, with the window's rules for making a render job of it and colouring its counts.
// The window holds the same values in its fields and controls; a program without the window's
// forms (the explorer) holds them here, and the pixels come out the same.

#include <array>
#include <string>

#include "engine/Colouring.h"
#include "engine/Render.h"
#include "spectrum/Spectrum.h"
#include "themes/Catalog.h"

namespace picture {

struct State {
  std::array<float, 12> Coef{};
  std::array<float, 12> CoefStep{};  // the drift weights of the Coeff animation
  float Step = 0;                    // the drift step; its sign is the drift's direction
  float Scale = 0;                   // the side of the view's square
  float CentreX = 0;
  float CentreY = 0;
  int MaxIter = 0;
  bool UsePalette = true;  // false: direct colour
  int PaletteFactor = 0;   // direct colour's factor
  float HueStart = 0;      // the palette walks the hue circle from here
  float HueEnd = 0;        // to here
  bool Reverse = false;    // with decreasing angle
  bool Square = false;     // the "Square" distribution, else "Line"
  bool FullRange = false;  // the palette spread over the counts the main picture has

  bool operator==(const State&) const = default;
};

// The window's start state: x' = 1.8x^2 - 1.8y^2, y' = 3.6xy + 0.36 on the square of side 9.9
// about the origin, 200 iterations, the palette from hue 0 to 6 over the full range.
State StartState();

// The picture a theme shows when the window loads it in its start state ("Catalogue", the
// theme, "Load"): a direct-colour theme keeps the start's distribution and full range, the
// iteration limit is kept in 5 .. 999 and the step is read back from its six-decimal text as
// the step field does. Read the theme into StartRecord(), so that a value the file cannot
// give keeps the start state's.
State Loaded(const catalog::ThemeRecord& record);
catalog::ThemeRecord StartRecord();

// The step as the window's step field leaves it once it has shown it: written in six
// truncated decimals and read back, its sign kept (a step that reads back as 0 stays).
float StepAsShown(float step);

// The record the window's "Save" writes for this picture under `name`; its angles are those
// the palette walks (the hue angles as the wheel's handles hold them).
catalog::ThemeRecord Record(const State& state, const std::string& name);

// The count pass of the picture at width x height: the view's square stretched over the
// picture, as the window shows it, or kept square, fitting the picture's shorter side.
engine::RenderJob Job(const State& state, int width, int height, bool keepAspect);

// The window's main picture, whose largest escaping count ("Real:") the full-range palette of
// every picture follows, and which random generation measures.
inline constexpr int MainWidth = 160;
inline constexpr int MainHeight = 120;
// That count for this state: the largest escaping count of its main picture.
int MainPictureColours(const State& state);

// The window's palette and colouring rules for one state: the palette of MaxIter entries, or
// with full range of `realColors` entries (MainPictureColours), walking between the hue
// angles as the colour wheel's palette does.
class Colouring {
 public:
  Colouring() { rules_.palette = wheel_.Colors; }
  Colouring(const State& state, int realColors) { Build(state, realColors); }
  void Build(const State& state, int realColors);

  // Reads the palette held here: valid while this object lives and is not rebuilt.
  engine::PictureColouring Rules() const { return rules_; }
  const tk::Color* Palette() const { return wheel_.Colors; }
  int PaletteEntries() const { return wheel_.ColorCount; }
  // The angles the palette walks from and to.
  float StartAngle() const { return wheel_.StartAngle; }
  float EndAngle() const { return wheel_.EndAngle; }

  Colouring(const Colouring& other) { *this = other; }
  Colouring& operator=(const Colouring& other);

 private:
  TSpectrum wheel_;
  engine::PictureColouring rules_;
};

}  // namespace picture
