#pragma once
// The colours of the picture in a compact side panel: the hue ring, the direction of the walk,
// the palette strip, "Line" or "Square", full range, the iteration limit and direct colour,
// by the window's rules: any palette control switches back to the palette, the factor to direct
// colour.

#include <QWidget>
#include <functional>

#include "themes/PictureState.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace explorerqt {

class HueRing;

// The palette's colours in a row, as the picture is painted with them.
class PaletteStrip : public QWidget {
 public:
  explicit PaletteStrip(QWidget* parent = nullptr);
  void SetPalette(const picture::State& state, int realColors);
  QSize sizeHint() const override { return {160, 18}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<QColor> colours_;
  bool direct_ = false;
};

class ColoursPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ColoursPanel(QWidget* parent = nullptr);
  // Shows a state; nothing is sent back for it.
  void Show(const picture::State& state);
  // The palette strip after a frame: the palette it was painted with.
  void ShowPalette(const picture::State& state, int realColors);

 signals:
  // A change of the colours: `change` applied to the state; `burst` for changes that come in
  // runs (a spin box's arrows held). A drag on the ring lies between the two gesture signals.
  void changed(std::function<void(picture::State&)> change, bool burst);
  void gestureStarted();
  void gestureEnded();

 private:
  HueRing* ring_;
  QLabel* angles_;
  QCheckBox* reverse_;
  PaletteStrip* strip_;
  QRadioButton* line_;
  QRadioButton* square_;
  QCheckBox* fullRange_;
  QSpinBox* maxIter_;
  QCheckBox* direct_;
  QSpinBox* factor_;
  bool showing_ = false;  // while Show fills the controls
};

}  // namespace explorerqt
