/*
 * Shows the render worker's latest frame and turns mouse and keys into signals in device pixels,
 * leaving every change of the view to the listener. ShowFrame keeps the frame and wraps its pixels
 * in image_ without copying, so image_ stays valid only while frame_ holds that frame. SetTarget
 * records the state the next frame should show. Until such a frame arrives, paintEvent uses
 * FramePlace to draw the old one moved and scaled to where the target puts it. drag_ links press,
 * move and release: a pan reports offsets from the press point, and a box is drawn while dragged
 * and reported on release.
 */
#include "explorer/qt/PictureView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "engine/Map.h"

namespace explorerqt {

namespace {

// One notch of a mouse wheel (120 eighths of a degree) zooms in or out by this much.
constexpr double NotchZoom = 0.8;
// +/- keys.
constexpr double KeyZoom = 0.5;
// An arrow moves the picture by this share of its shorter side.
constexpr double KeyPan = 0.1;

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(64, 48);
  setCursor(Qt::CrossCursor);
}

QSize PictureView::DeviceSize() const {
  const double ratio = devicePixelRatioF();
  // Rounding is followed by a floor of 1, so an empty widget still gives a 1 x 1 picture; for
  // example, 301 logical pixels at a ratio of 1.5 round to 452.
  return {std::max(1, static_cast<int>(std::lround(width() * ratio))),
          std::max(1, static_cast<int>(std::lround(height() * ratio)))};
}

QPointF PictureView::ToDevice(QPointF logical) const { return logical * devicePixelRatioF(); }

void PictureView::ShowFrame(std::shared_ptr<const explorer::Frame> frame) {
  frame_ = std::move(frame);
  // Four bytes per pixel, with rows of pixelWidth * 4 bytes; assigning frame_ first keeps the
  // buffer alive for the image.
  image_ = QImage(reinterpret_cast<const uchar*>(frame_->pixels.data()), frame_->pixelWidth, frame_->pixelHeight,
                  frame_->pixelWidth * 4, QImage::Format_RGBA8888);
  update();
}

void PictureView::SetTarget(const picture::State& state) {
  target_ = state;
  hasTarget_ = true;
  update();
}

std::optional<QRectF> PictureView::FramePlace() const {
  if (!frame_ || !hasTarget_) return std::nullopt;
  const picture::State& f = frame_->state;
  // Copying the frame's state with the target's scale and centre leaves only the other fields to
  // compare, so any change besides zoom and pan gives no placement.
  picture::State same = f;
  same.Scale = target_.Scale;
  same.CentreX = target_.CentreX;
  same.CentreY = target_.CentreY;
  if (!(same == target_)) return std::nullopt;
  const QSize size = DeviceSize();
  const double fw = frame_->width, fh = frame_->height;
  // Each unit is world size per device pixel, taken over the shorter side; k is how many target
  // pixels one frame pixel covers.
  const double unitFrame = static_cast<double>(f.Scale) / std::min(fw, fh);
  const double unitTarget = static_cast<double>(target_.Scale) / std::min(size.width(), size.height());
  // Zero, negative, NaN or infinite ratios give no placement, so the frame is drawn as it is.
  if (!(unitFrame > 0 && unitTarget > 0 && std::isfinite(unitFrame / unitTarget))) return std::nullopt;
  const double k = unitFrame / unitTarget;
  const double left = size.width() / 2.0 + (static_cast<double>(f.CentreX) - target_.CentreX) / unitTarget - k * fw / 2;
  // For example, a 400 x 300 frame at scale 4 shown for a 400 x 300 target at scale 2 with the
  // same centre gives k = 2, so it is drawn at 800 x 600 from (-200, -150).
  const double top = size.height() / 2.0 + (static_cast<double>(f.CentreY) - target_.CentreY) / unitTarget - k * fh / 2;
  return QRectF(left, top, k * fw, k * fh);
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double ratio = devicePixelRatioF();
  const QSize size = DeviceSize();
  if (!frame_) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  const std::optional<QRectF> place = FramePlace();
  // The frame is copied pixel for pixel only when its size matches and any placement covers the
  // widget exactly.
  const bool exact = frame_->pixelWidth == size.width() && frame_->pixelHeight == size.height() &&
                     (!place || (place->topLeft() == QPointF(0, 0) && place->size() == QSizeF(size)));
  if (exact) {
    // Its own pixels, one to one.
    QImage shown = image_;
    // Setting the ratio makes the painter draw the device-sized image over the widget's logical
    // size unscaled.
    shown.setDevicePixelRatio(ratio);
    p.drawImage(QPointF(0, 0), shown);
  } else {
    p.fillRect(rect(), Qt::black);
    // Without a placement, the frame sits at the top left at its own size, and the rectangle is
    // divided by the ratio back into logical coordinates.
    const QRectF device = place ? *place : QRectF(0, 0, frame_->width, frame_->height);
    p.drawImage(QRectF(device.topLeft() / ratio, device.size() / ratio), image_);
  }
  if (drag_ == Drag::Box) {
    const QRectF box = QRectF(pressed_ / ratio, current_ / ratio).normalized();
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(box);
  }
}

void PictureView::resizeEvent(QResizeEvent*) { emit resized(); }

void PictureView::wheelEvent(QWheelEvent* e) {
  // angleDelta counts eighths of a degree, 120 to a notch. One notch up gives 0.8, one down gives
  // 1.25, and finer wheels give fractional powers. A purely horizontal scroll gives 0 and is left
  // unaccepted.
  const double notches = e->angleDelta().y() / 120.0;
  if (notches == 0) return;
  emit wheelZoom(ToDevice(e->position()), std::pow(NotchZoom, notches));
  e->accept();
}

void PictureView::mousePressEvent(QMouseEvent* e) {
  // History buttons are checked before the drag test, so they work even in the middle of a drag.
  if (e->button() == Qt::BackButton || e->button() == Qt::ForwardButton) {
    emit historyButton(e->button() == Qt::ForwardButton);
    return;
  }
  // A second press during a drag is ignored; a middle press sets the points but starts no drag.
  if (drag_ != Drag::None) return;
  pressed_ = current_ = ToDevice(e->position());
  // Right button, or Shift with the left: a box to zoom into; the left alone drags.
  if (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier))) {
    drag_ = Drag::Box;
  } else if (e->button() == Qt::LeftButton) {
    drag_ = Drag::Pan;
    setCursor(Qt::ClosedHandCursor);
    emit dragStarted();
  }
}

void PictureView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF device = ToDevice(e->position());
  const QPoint pixel(static_cast<int>(std::floor(device.x())), static_cast<int>(std::floor(device.y())));
  const QSize size = DeviceSize();
  // hovered is emitted only for pixels inside the picture, while current_ follows the mouse
  // everywhere.
  if (pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < size.width() && pixel.y() < size.height()) emit hovered(pixel);
  current_ = device;
  // The offset is from the press point, not from the last move, so each signal carries the whole
  // drag so far.
  if (drag_ == Drag::Pan) emit dragMoved(device - pressed_);
  if (drag_ == Drag::Box) update();
}

void PictureView::mouseReleaseEvent(QMouseEvent* e) {
  current_ = ToDevice(e->position());
  if (drag_ == Drag::Pan && e->button() == Qt::LeftButton) {
    drag_ = Drag::None;
    setCursor(Qt::CrossCursor);
    emit dragEnded();
  } else if (drag_ == Drag::Box && (e->button() == Qt::RightButton || e->button() == Qt::LeftButton)) {
    drag_ = Drag::None;
    update();
    // The corners come in device pixels, in the order pressed and released, not normalised.
    emit boxChosen(pressed_, current_);
  }
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPointF device = ToDevice(e->position());
  emit recentre(QPoint(static_cast<int>(std::floor(device.x())), static_cast<int>(std::floor(device.y()))));
}

void PictureView::keyPressEvent(QKeyEvent* e) {
  // Shift still counts as plain, so Shift+= and the shifted minus key act like + and -.
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      // Plus sends 0.5 and minus sends its inverse 2; arrows send a tenth of the shorter side,
      // positive for Left and Up.
      if (plain) return emit zoomKey(KeyZoom);
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      if (plain) return emit zoomKey(1 / KeyZoom);
      break;
    case Qt::Key_Left:
      if (plain) return emit panKey(KeyPan, 0);
      break;
    case Qt::Key_Right:
      if (plain) return emit panKey(-KeyPan, 0);
      break;
    case Qt::Key_Up:
      if (plain) return emit panKey(0, KeyPan);
      break;
    case Qt::Key_Down:
      if (plain) return emit panKey(0, -KeyPan);
      break;
    case Qt::Key_Home:
      if (plain) return emit homeKey();
      break;
    case Qt::Key_Space:
      if (plain) return emit playKey();
      break;
    case Qt::Key_Escape:
      // Escape needs no plainness: it first cancels a box without emitting boxChosen, and only
      // otherwise emits escapeKey.
      if (drag_ == Drag::Box) {
        drag_ = Drag::None;
        update();
        return;
      }
      return emit escapeKey();
    default:
      break;
  }
  // Keys with Ctrl, Alt or Meta, and keys not listed, go on to the base handler.
  QWidget::keyPressEvent(e);
}

void PictureView::leaveEvent(QEvent*) { emit left(); }

}  // namespace explorerqt
