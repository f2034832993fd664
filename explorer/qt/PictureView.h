#pragma once
// The explorer's picture: the last frame the render worker made, at the screen's device
// pixels, and the mouse and keys that move the view. While the frame of a new view is being
// made, the last one is drawn moved and scaled to where the new view puts it, so the picture
// follows the hand at once.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

#include "explorer/FrameRenderer.h"

namespace explorerqt {

class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture's size in device pixels: the widget's size times the screen's pixel ratio.
  QSize DeviceSize() const;
  // The device pixel under a point of the widget.
  QPointF ToDevice(QPointF logical) const;

  void ShowFrame(std::shared_ptr<const explorer::Frame> frame);
  const explorer::Frame* Shown() const { return frame_.get(); }
  // The state the next frame will show.
  void SetTarget(const picture::State& state);

 signals:
  void resized();
  void wheelZoom(QPointF device, double factor);
  void dragStarted();
  void dragMoved(QPointF deviceOffset);
  void dragEnded();
  void boxChosen(QPointF deviceCorner0, QPointF deviceCorner1);
  void recentre(QPoint devicePixel);
  void hovered(QPoint devicePixel);
  void left();
  // Keys while the picture has the focus: +/- zoom, arrows move, Home, Space plays, Escape.
  void zoomKey(double factor);
  void panKey(double dxShare, double dyShare);
  void homeKey();
  void playKey();
  void escapeKey();
  // The mouse's back and forward buttons.
  void historyButton(bool forward);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  // Where the shown frame lies in the target's view, in device pixels; nothing when the frame
  // shows another map or colours (then it is drawn as it is).
  std::optional<QRectF> FramePlace() const;

  std::shared_ptr<const explorer::Frame> frame_;
  QImage image_;  // the frame's pixels, not copied
  picture::State target_;
  bool hasTarget_ = false;
  enum class Drag { None, Pan, Box } drag_ = Drag::None;
  QPointF pressed_;  // device pixels
  QPointF current_;
};

}  // namespace explorerqt
