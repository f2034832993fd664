/*
 * Builds one dialog for both exporting a picture and rendering a video. The file row and the size
 * choice are shared, and the constructor adds either a supersampling box or the frames-per-second,
 * loop and frame-count controls, according to Kind. Fields the other kind would use stay null, and
 * every later method checks them before touching them. The caller constructs the dialog, may call
 * SetAnimation for a video, runs it, and then reads Picture() or Video(). Both take the trimmed
 * file text and the size from ChosenSize.
 */
#include "explorer/qt/ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace explorerqt {

namespace {
// quadrivia-render's bounds.
constexpr int MostSide = 32768;
constexpr int MostFps = 1000;
constexpr int MostFrames = 1000000;
}  // namespace

PictureFileDialog::PictureFileDialog(Kind kind, QSize windowSize, const QString& file, QWidget* parent)
    : QDialog(parent), kind_(kind), windowSize_(windowSize) {
  setWindowTitle(kind == Kind::Picture ? tr("Export PNG") : tr("Render Video"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;

  auto* fileRow = new QHBoxLayout;
  file_ = new QLineEdit(file, this);
  file_->setMinimumWidth(360);
  auto* browse = new QPushButton(tr("&Browse..."), this);
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  // A label before a row of several widgets needs its buddy named, or it shows its '&'.
  auto* fileLabel = new QLabel(tr("&File:"), this);
  fileLabel->setBuddy(file_);
  form->addRow(fileLabel, fileRow);

  // The spin boxes start disabled at the window's size, so choosing Other starts from the window's
  // numbers rather than from 1.
  windowSized_ = new QRadioButton(tr("The &window's size, %1 x %2").arg(windowSize.width()).arg(windowSize.height()), this);
  otherSize_ = new QRadioButton(tr("&Other:"), this);
  windowSized_->setChecked(true);
  width_ = new QSpinBox(this);
  height_ = new QSpinBox(this);
  for (QSpinBox* s : {width_, height_}) {
    s->setRange(1, MostSide);
    s->setEnabled(false);
  }
  width_->setValue(windowSize.width());
  height_->setValue(windowSize.height());
  auto* other = new QHBoxLayout;
  other->addWidget(otherSize_);
  other->addWidget(width_);
  other->addWidget(new QLabel(QStringLiteral("x"), this));
  other->addWidget(height_);
  other->addStretch();
  auto* sizes = new QVBoxLayout;
  sizes->addWidget(windowSized_);
  sizes->addLayout(other);
  form->addRow(tr("Size:"), sizes);
  // Only otherSize_ is connected: the two radio buttons share a parent and so are mutually
  // exclusive, and checking the window's size unchecks Other, which emits toggled(false) and
  // disables the boxes again.
  connect(otherSize_, &QRadioButton::toggled, this, [this](bool on) {
    width_->setEnabled(on);
    height_->setEnabled(on);
  });

  if (kind == Kind::Picture) {
    supersampling_ = new QComboBox(this);
    // The item's index plus one is the factor that Picture() returns; for example, "3 x 3" is
    // index 2, which gives 3.
    supersampling_->addItems({tr("none"), tr("2 x 2"), tr("3 x 3"), tr("4 x 4")});
    supersampling_->setToolTip(tr("Sub-pixels per pixel, their colours averaged: smoother edges, a slower picture"));
    form->addRow(tr("&Supersampling:"), supersampling_);
  } else {
    fps_ = new QSpinBox(this);
    fps_->setRange(1, MostFps);
    fps_->setValue(50);
    fps_->setToolTip(tr("Frames per second: one frame a tick of the animation"));
    form->addRow(tr("Frames a &second:"), fps_);
    // Loop starts checked, so the frame count starts disabled and is only editable once the loop
    // is turned off.
    loop_ = new QCheckBox(tr("One whole &period, to loop without a seam"), this);
    loop_->setChecked(true);
    frames_ = new QSpinBox(this);
    frames_->setRange(1, MostFrames);
    frames_->setValue(300);
    frames_->setEnabled(false);
    form->addRow(QString(), loop_);
    form->addRow(tr("F&rames:"), frames_);
    connect(loop_, &QCheckBox::toggled, this, [this](bool on) { frames_->setEnabled(!on); });
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(kind == Kind::Picture ? tr("&Export") : tr("&Render"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &PictureFileDialog::Browse);
  // Ok is enabled only while the file text has something other than spaces.
  connect(file_, &QLineEdit::textChanged, this, [this, buttons](const QString& text) {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
  });
  file_->setFocus();
}

void PictureFileDialog::SetAnimation(int fps, bool zoom) {
  // A picture dialog has no video controls, so the call does nothing there.
  if (!fps_) return;
  // Out-of-range rates are pulled into bounds; for example, 2000 becomes 1000 and 0 becomes 1.
  fps_->setValue(std::clamp(fps, 1, MostFps));
  // A drift has no period: a loop of it is its frames forward and back.
  loop_->setText(zoom ? tr("One whole &period, to loop without a seam")
                      : tr("&Loop: the frames forward, then back, without a seam"));
  // A drift forces the loop off and frames on, but a zoom leaves the box as the user last set it.
  if (!zoom) {
    loop_->setChecked(false);
    frames_->setEnabled(true);
  }
}

QSize PictureFileDialog::ChosenSize() const {
  // With the window's size chosen, the stored size is returned and the spin boxes are ignored.
  return windowSized_->isChecked() ? windowSize_ : QSize(width_->value(), height_->value());
}

ExportChoice PictureFileDialog::Picture() const {
  // A video dialog has no supersampling box, so it reports 1.
  return {file_->text().trimmed(), ChosenSize(), supersampling_ ? supersampling_->currentIndex() + 1 : 1};
}

VideoChoice PictureFileDialog::Video() const {
  VideoChoice v;
  v.file = file_->text().trimmed();
  v.size = ChosenSize();
  // For a picture dialog, the VideoChoice keeps its defaults: 50 frames a second, a loop, and 0
  // frames.
  if (fps_) {
    v.fps = fps_->value();
    v.loop = loop_->isChecked();
    v.frames = frames_->value();
  }
  return v;
}

void PictureFileDialog::Browse() {
  const QString filter = kind_ == Kind::Picture
                             ? tr("PNG pictures (*.png)")
                             : tr("Videos (*.mp4 *.webm *.mkv *.gif);;MP4 (*.mp4);;WebM (*.webm);;Lossless MKV (*.mkv);;GIF (*.gif)");
  const QString file = QFileDialog::getSaveFileName(this, windowTitle(), file_->text(), filter);
  // A cancelled file dialog returns an empty name, which leaves the typed file unchanged.
  if (!file.isEmpty()) file_->setText(file);
}

}  // namespace explorerqt
