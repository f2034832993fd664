#pragma once
// "Export PNG": the picture shown, at the window's size or any other, into a PNG file; and
// "Render Video": the picture and its animation handed to quadrivia-render. Both ask for a
// size, a file and a few choices of their own.

#include <QDialog>
#include <QSize>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace explorerqt {

struct ExportChoice {
  QString file;
  QSize size;
  int supersampling = 1;
};

struct VideoChoice {
  QString file;
  QSize size;
  int fps = 50;
  bool loop = true;  // one period of the animation
  int frames = 0;    // otherwise this many frames
};

class PictureFileDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Picture, Video };
  PictureFileDialog(Kind kind, QSize windowSize, const QString& file, QWidget* parent = nullptr);
  // For a video: the frames per second to start with, and whether the animation zooms (a
  // zoom has a period to loop; a drift is as long as asked).
  void SetAnimation(int fps, bool zoom);

  ExportChoice Picture() const;
  VideoChoice Video() const;

 private:
  void Browse();
  QSize ChosenSize() const;

  Kind kind_;
  QSize windowSize_;
  QLineEdit* file_;
  QRadioButton* windowSized_;
  QRadioButton* otherSize_;
  QSpinBox* width_;
  QSpinBox* height_;
  QComboBox* supersampling_ = nullptr;
  QSpinBox* fps_ = nullptr;
  QCheckBox* loop_ = nullptr;
  QSpinBox* frames_ = nullptr;
};

}  // namespace explorerqt
