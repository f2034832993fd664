/*
 * Draws the palette's hue circle with its two markers and the walked arc, and turns mouse and key
 * input into new angles. SetHues takes angles from outside and only repaints. User input changes
 * start_ and end_ itself, repaints, and emits huesChanged with both angles. dragged_ ties the
 * mouse events together: a press picks a marker, moves act only while one is picked, and the
 * release clears it and closes the gesture. Reversal is only requested through reverseToggled;
 * reverse_ changes only through SetHues.
 */
#include "explorer/qt/HueRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "spectrum/Spectrum.h"

namespace explorerqt {

namespace {

constexpr double Turn = TSpectrum::FullTurn;
constexpr double RingWidth = 16;
constexpr double MarkerRadius = 7;

// Red comes from the lowest byte, green from the next, and blue from the third; any higher byte is
// dropped.
QColor ColourOf(tk::Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Into [0, Turn).
float Normalised(double a) {
  a = std::fmod(a, Turn);
  // std::fmod keeps the sign of its argument, so a negative remainder is lifted by one turn into
  // range.
  if (a < 0) a += Turn;
  return static_cast<float>(a);
}

// Qt's arcs count degrees counter-clockwise from the right; the wheel's angles turn clockwise.
double QtDegrees(double radians) { return -radians * 180 / M_PI; }

}  // namespace

HueRing::HueRing(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(tr("Drag the red marker (first colour) and the blue one (last colour) round the ring; "
                "click the middle to walk the other way round"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void HueRing::SetHues(float start, float end, bool reverse) {
  start_ = start;
  end_ = end;
  reverse_ = reverse;
  update();
}

QPointF HueRing::Centre() const { return QPointF(width() / 2.0, height() / 2.0); }

// The ring's middle is drawn in from the edge by half the ring width, a 2-pixel margin and the
// marker's radius, so markers stay inside the widget; for example, 170 x 170 gives 85 - 7 - 2 - 8
// = 68.
double HueRing::Radius() const { return std::min(width(), height()) / 2.0 - MarkerRadius - 2 - RingWidth / 2; }

QPointF HueRing::MarkerPoint(float angle) const {
  const double r = Radius();
  return Centre() + QPointF(r * std::cos(angle), r * std::sin(angle));
}

float HueRing::AngleAt(QPointF p) const {
  const QPointF d = p - Centre();
  // atan2 of the screen offset, with y growing downward, gives the clockwise angle that
  // MarkerPoint inverts.
  return Normalised(std::atan2(d.y(), d.x()));
}

void HueRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = Centre();
  const double r = Radius();
  // The hue circle by the palette's own rule, a degree at a time.
  const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
  for (int i = 0; i < 360; ++i) {
    const double a = i * Turn / 360;
    p.setPen(QPen(ColourOf(TSpectrum::AngleColor(static_cast<float>(a))), RingWidth, Qt::SolidLine, Qt::FlatCap));
    // A degree and a half clockwise, overlapping the next, so no seam shows.
    p.drawArc(ring, static_cast<int>(std::lround(QtDegrees(a) * 16)), -24);
  }
  // The walk from the first colour to the last, inside the ring.
  const double inner = r - RingWidth / 2 - 5;
  const QRectF walkRing(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
  // The forward walk is the clockwise distance from start to end. Reversed, one turn is
  // subtracted, so the arc runs the other way round.
  double span = Normalised(static_cast<double>(end_) - start_);
  if (reverse_) span -= Turn;
  // Equal angles walked forward would draw nothing, so a tiny span leaves a round-capped dot.
  // Reversed, equal angles give a full circle.
  if (!reverse_ && span == 0) span = 0.0001;
  p.setPen(QPen(palette().color(QPalette::WindowText), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(walkRing, static_cast<int>(std::lround(QtDegrees(start_) * 16)),
            static_cast<int>(std::lround(QtDegrees(span) * 16)));
  // The markers.
  for (int n : {2, 1}) {
    const float a = n == 1 ? start_ : end_;
    const QPointF m = MarkerPoint(a);
    p.setBrush(ColourOf(TSpectrum::AngleColor(a)));
    // The start marker is also thickened while the ring has focus, because unshifted keys move it.
    const bool picked = dragged_ == n || (hasFocus() && n == 1);
    p.setPen(QPen(n == 1 ? QColor(220, 0, 0) : QColor(0, 0, 220), picked ? 3 : 2));
    p.drawEllipse(m, MarkerRadius, MarkerRadius);
  }
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void HueRing::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPointF at = e->position();
  const double fromCentre = std::hypot(at.x() - Centre().x(), at.y() - Centre().y());
  // A click well inside the ring's inner edge reverses the walk, wrapped in gesture signals so
  // that it is one history step.
  if (fromCentre < Radius() - RingWidth / 2 - 8) {
    emit gestureStarted();
    emit reverseToggled();
    emit gestureEnded();
    return;
  }
  // The nearer marker; a tie picks the end marker, as the wheel does.
  const QPointF s = MarkerPoint(start_) - at, t = MarkerPoint(end_) - at;
  dragged_ = QPointF::dotProduct(s, s) < QPointF::dotProduct(t, t) ? 1 : 2;
  emit gestureStarted();
  // Passing the press on to the move handler makes the picked marker jump to the click at once.
  mouseMoveEvent(e);
}

void HueRing::mouseMoveEvent(QMouseEvent* e) {
  if (dragged_ == 0) return;
  const QPointF d = e->position() - Centre();
  if (d.x() == 0 && d.y() == 0) return;  // no direction to turn to
  (dragged_ == 1 ? start_ : end_) = AngleAt(e->position());
  update();
  emit huesChanged(start_, end_);
}

void HueRing::mouseReleaseEvent(QMouseEvent* e) {
  // Other buttons, and releases with no marker picked, are ignored, so gestureEnded pairs only
  // with a drag's gestureStarted.
  if (e->button() != Qt::LeftButton || dragged_ == 0) return;
  dragged_ = 0;
  update();
  emit gestureEnded();
}

void HueRing::keyPressEvent(QKeyEvent* e) {
  const double degree = Turn / 360;
  double step = 0;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      step = -degree;
      break;
    case Qt::Key_Right:
    case Qt::Key_Up:
      step = degree;
      break;
    case Qt::Key_PageDown:
      step = -10 * degree;
      break;
    case Qt::Key_PageUp:
      step = 10 * degree;
      break;
    case Qt::Key_Space:
      // Space requests the reversal without gesture signals, and key turns emit huesChanged
      // without them too.
      emit reverseToggled();
      return;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  float& a = (e->modifiers() & Qt::ShiftModifier) ? end_ : start_;
  // For example, Left with the start at 0 gives minus one degree, which wraps to one degree short
  // of a full turn.
  a = Normalised(a + step);
  update();
  emit huesChanged(start_, end_);
}

}  // namespace explorerqt
