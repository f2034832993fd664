#pragma once
// The palette's two hue angles on a ring of the hue circle: the start marker (red) and the end
// marker (blue), dragged round the ring; the arc the palette walks drawn inside the ring. A
// click in the middle walks the circle the other way, as on the window's wheel. Angles are
// radians from the right, clockwise on the screen. Keys: arrows turn the start marker,
// Shift+arrows the end marker (Page Up and Down by ten times as much), Space turns the walk
// round.

#include <QWidget>

namespace explorerqt {

class HueRing : public QWidget {
  Q_OBJECT
 public:
  explicit HueRing(QWidget* parent = nullptr);
  void SetHues(float start, float end, bool reverse);
  QSize sizeHint() const override { return {170, 170}; }
  QSize minimumSizeHint() const override { return {110, 110}; }

 signals:
  // A marker moved (while it is dragged too), or the direction turned round.
  void huesChanged(float start, float end);
  void reverseToggled();
  // Around a drag, so that a whole drag is one step of the history.
  void gestureStarted();
  void gestureEnded();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  QPointF Centre() const;
  double Radius() const;  // of the ring's middle
  QPointF MarkerPoint(float angle) const;
  float AngleAt(QPointF p) const;

  float start_ = 0;
  float end_ = 0;
  bool reverse_ = false;
  int dragged_ = 0;  // 1 the start marker, 2 the end marker
};

}  // namespace explorerqt
