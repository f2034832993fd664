/*
 * A Qt panel of colour controls, with a strip that paints the palette. Every control's signal
 * becomes a function editing a picture::State, emitted through changed; the panel holds no state
 * of its own. Show fills the controls from a state with showing_ set, so the toggled and
 * valueChanged signals that filling fires emit nothing. ShowPalette rebuilds the strip separately,
 * as it needs the main picture's count.
 */
#include "explorer/qt/ColoursPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "app/Main.h"
#include "explorer/qt/HueRing.h"

namespace explorerqt {

namespace {
// Red from the low byte, green from the next, blue from the third; the top byte is ignored.
QColor ColourOf(tk::Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

PaletteStrip::PaletteStrip(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(14);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setToolTip(tr("The palette: the colour of each escape count, the lowest on the left"));
}

void PaletteStrip::SetPalette(const picture::State& state, int realColors) {
  colours_.clear();
  direct_ = !state.UsePalette;
  // The entries the counts of the picture can take: up to the limit, or with full range the
  // main picture's count.
  const picture::Colouring colouring(state, realColors);
  const engine::PictureColouring rules = colouring.Rules();
  // Full range covers the main picture's counts, otherwise counts below the iteration limit; both
  // stop at the palette capacity. Example: MaxIter 500 without full range gives 500 entries.
  const int last = state.FullRange ? realColors : state.MaxIter;
  for (int n = 0; n < last && n < TSpectrum::PaletteCapacity; ++n) colours_.push_back(ColourOf(rules.Pixel(n)));
  update();
}

void PaletteStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black is all that shows when the palette is empty, and n of 0 skips the loop and its division.
  p.fillRect(rect(), Qt::black);
  const int n = static_cast<int>(colours_.size());
  for (int i = 0; i < n; ++i) {
    // Entry i spans i*width/n to (i+1)*width/n, sharing the width with no gaps; with 300 entries
    // across 100 pixels many spans are empty, and the max draws each a pixel wide, later ones over
    // earlier.
    const int x0 = i * width() / n, x1 = (i + 1) * width() / n;
    p.fillRect(QRect(x0, 0, std::max(1, x1 - x0), height()), colours_[i]);
  }
  p.setPen(palette().color(QPalette::Mid));
  // Shrunk by one so the frame's right and bottom lines fall inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

ColoursPanel::ColoursPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  ring_ = new HueRing(this);
  ring_->setAccessibleName(tr("Hue ring"));
  layout->addWidget(ring_);
  angles_ = new QLabel(this);
  angles_->setAlignment(Qt::AlignCenter);
  layout->addWidget(angles_);
  reverse_ = new QCheckBox(tr("Walk the other way &round"), this);
  layout->addWidget(reverse_);
  strip_ = new PaletteStrip(this);
  layout->addWidget(strip_);

  auto* form = new QFormLayout;
  auto* distribution = new QHBoxLayout;
  line_ = new QRadioButton(tr("&Line"), this);
  square_ = new QRadioButton(tr("S&quare"), this);
  line_->setToolTip(tr("Counts take the palette's entries in turn"));
  square_->setToolTip(tr("Stretches the low counts, where most pixels are"));
  auto* group = new QButtonGroup(this);
  group->addButton(line_);
  group->addButton(square_);
  distribution->addWidget(line_);
  distribution->addWidget(square_);
  form->addRow(tr("Distribution:"), distribution);
  fullRange_ = new QCheckBox(tr("&Full range"), this);
  fullRange_->setToolTip(tr("Spreads the palette over the counts the picture really has"));
  form->addRow(QString(), fullRange_);
  maxIter_ = new QSpinBox(this);
  maxIter_->setRange(TMainForm::LeastMaxIter, TMainForm::MostMaxIter);
  maxIter_->setToolTip(tr("The iteration limit: a point that stays this many steps never escapes"));
  form->addRow(tr("&Iterations:"), maxIter_);
  direct_ = new QCheckBox(tr("&Direct colour"), this);
  direct_->setToolTip(tr("A colour proportional to the count times the factor, instead of the palette"));
  factor_ = new QSpinBox(this);
  factor_->setRange(0, 1000000);
  factor_->setToolTip(tr("The direct colour's factor"));
  auto* directRow = new QHBoxLayout;
  directRow->addWidget(direct_);
  directRow->addWidget(factor_, 1);
  form->addRow(directRow);
  layout->addLayout(form);
  layout->addStretch();

  // Every palette control switches back to the palette; the factor to direct colour.
  auto send = [this](std::function<void(picture::State&)> change, bool burst = false) {
    if (!showing_) emit changed(std::move(change), burst);
  };
  connect(ring_, &HueRing::huesChanged, this, [send](float start, float end) {
    send([start, end](picture::State& s) {
      s.HueStart = start;
      s.HueEnd = end;
      s.UsePalette = true;
    });
  });
  // Flips rather than sets, so the result depends on the state the change is applied to.
  connect(ring_, &HueRing::reverseToggled, this, [send] {
    send([](picture::State& s) {
      s.Reverse = !s.Reverse;
      s.UsePalette = true;
    });
  });
  // Passed on unchanged so the receiver can tell a drag on the ring as one gesture.
  connect(ring_, &HueRing::gestureStarted, this, &ColoursPanel::gestureStarted);
  connect(ring_, &HueRing::gestureEnded, this, &ColoursPanel::gestureEnded);
  connect(reverse_, &QCheckBox::toggled, this, [send](bool on) {
    send([on](picture::State& s) {
      s.Reverse = on;
      s.UsePalette = true;
    });
  });
  // Only square_ is connected: in the exclusive group checking line_ unchecks square_, which sends
  // Square false.
  connect(square_, &QRadioButton::toggled, this, [send](bool on) {
    send([on](picture::State& s) {
      s.Square = on;
      s.UsePalette = true;
    });
  });
  connect(fullRange_, &QCheckBox::toggled, this, [send](bool on) {
    send([on](picture::State& s) {
      s.FullRange = on;
      s.UsePalette = true;
    });
  });
  connect(maxIter_, &QSpinBox::valueChanged, this, [send](int v) {
    send(
        [v](picture::State& s) {
          s.MaxIter = TMainForm::KeptIterationLimit(v);
          s.UsePalette = true;
        },
        true);
  });
  // Unchecking direct colour turns the palette back on.
  connect(direct_, &QCheckBox::toggled, this, [send](bool on) { send([on](picture::State& s) { s.UsePalette = !on; }); });
  connect(factor_, &QSpinBox::valueChanged, this, [send](int v) {
    send(
        [v](picture::State& s) {
          s.PaletteFactor = v;
          s.UsePalette = false;
        },
        true);
  });
}

void ColoursPanel::Show(const picture::State& s) {
  showing_ = true;
  ring_->SetHues(s.HueStart, s.HueEnd, s.Reverse);
  angles_->setText(tr("from %1 to %2 rad").arg(s.HueStart, 0, 'f', 2).arg(s.HueEnd, 0, 'f', 2));
  reverse_->setChecked(s.Reverse);
  (s.Square ? square_ : line_)->setChecked(true);
  fullRange_->setChecked(s.FullRange);
  maxIter_->setValue(s.MaxIter);
  direct_->setChecked(!s.UsePalette);
  // A factor outside the box's range is shown at its nearest end; with showing_ set this does not
  // change the state.
  factor_->setValue(std::clamp(s.PaletteFactor, factor_->minimum(), factor_->maximum()));
  // Same-thread signals run during each setter, so every one has fired before showing_ is cleared.
  showing_ = false;
}

void ColoursPanel::ShowPalette(const picture::State& state, int realColors) { strip_->SetPalette(state, realColors); }

}  // namespace explorerqt
