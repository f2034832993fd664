#pragma once
// The explorer's main window: the picture filling it, the colours panel, the animation and
// generation bar, the menus and the status bar. It turns input into calls on the model
// (explorer::Explorer) and shows what the render worker makes of the model's state.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSettings>
#include <atomic>
#include <memory>

#include "explorer/BackgroundJob.h"
#include "explorer/Explorer.h"
#include "explorer/FrameRenderer.h"
#include "explorer/Recent.h"
#include "explorer/qt/ThemeBrowser.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QProcess;
class QProgressDialog;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;

namespace explorerqt {

class ColoursPanel;
class PictureView;

class ExplorerWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit ExplorerWindow(QWidget* parent = nullptr);
  ~ExplorerWindow() override;

  // Opens a theme read from a catalogue (the command line's, the browser's).
  void OpenTheme(const OpenedTheme& theme);

 protected:
  void closeEvent(QCloseEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void MakeActions();
  void MakeMenus();
  void MakeToolBar();
  void RestoreSettings();
  void SaveSettings();

  double Now() const { return clock_.nsecsElapsed() * 1e-9; }
  // After every change of the model: the panels follow, a new picture is asked for.
  void Changed(bool interactive);
  void AskFrame(bool interactive);
  void OnFrame(std::shared_ptr<const explorer::Frame> frame);
  void ShowProbe(QPoint pixel);
  void UpdateActions();

  void OnAnimationTimer();
  void SetPlaying(bool play);
  void SetSpeed(double ticksPerSecond);

  void StartMap();
  void OpenThemeDialog(const QString& catalogue = {});
  void SaveTheme();
  void NewPicture();
  void ExportPicture();
  void RenderVideo();
  void ToggleFullScreen();
  void ShowKeys();
  void ShowAbout();

  QStringList Catalogues() const;
  void RememberCatalogue(const QString& path);
  void FillRecentMenu();

  explorer::Explorer model_;
  QElapsedTimer clock_;
  std::unique_ptr<explorer::FrameRenderer> renderer_;
  QSettings settings_;
  explorer::RecentList recent_;

  PictureView* view_ = nullptr;
  ColoursPanel* colours_ = nullptr;
  QDockWidget* coloursDock_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* point_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* scaleLabel_ = nullptr;
  QLabel* rateLabel_ = nullptr;
  QTimer* animationTimer_ = nullptr;

  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
  QAction* play_ = nullptr;
  QAction* reverse_ = nullptr;
  QAction* stepTick_ = nullptr;
  QAction* scaleMode_ = nullptr;
  QAction* coeffMode_ = nullptr;
  QAction* faster_ = nullptr;
  QAction* slower_ = nullptr;
  QAction* fullScreen_ = nullptr;
  QAction* new_ = nullptr;
  QAction* startMap_ = nullptr;
  QAction* open_ = nullptr;
  QAction* save_ = nullptr;
  QAction* export_ = nullptr;
  QAction* video_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QAction* home_ = nullptr;
  QAction* keys_ = nullptr;
  QAction* about_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QCheckBox* auto_ = nullptr;
  QSpinBox* minColors_ = nullptr;
  QComboBox* mode_ = nullptr;
  QSlider* speed_ = nullptr;
  QLabel* speedLabel_ = nullptr;

  // The hue ring's drag under way, one step of the history.
  explorer::ChangeKind colourGesture_;
  bool inColourGesture_ = false;

  // "New" under way on its own thread; the "Auto" box as that thread reads it.
  explorer::BackgroundJob generator_;
  bool generating_ = false;
  std::atomic<bool> autoChecked_{true};

  explorer::BackgroundJob exporter_;
  QProgressDialog* exportProgress_ = nullptr;
  QProcess* videoProcess_ = nullptr;

  // What full screen hid, to show again.
  bool dockWasShown_ = true;
  bool barWasShown_ = true;

  std::uint64_t shownSerial_ = 0;
  int framesThisSecond_ = 0;
  double secondStart_ = 0;
  QPoint hovered_{-1, -1};
};

}  // namespace explorerqt
