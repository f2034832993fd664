/*
 * The main window of the explorer: a PictureView in the centre, a ColoursPanel in a dock, a
 * toolbar, menus and a status bar, all driving one model_ that holds the picture's state, its undo
 * history and the animation. Every input edits model_ and then calls Changed, which refreshes the
 * controls and asks renderer_ for a frame. Frames arrive on the renderer's thread and are queued
 * to this thread, where OnFrame drops any older than the newest one shown. New pictures and PNG
 * exports run as background jobs whose results are queued back here, and videos run as a separate
 * quadrivia-render process. Settings are restored in the constructor and saved on close.
 */
#include "explorer/qt/ExplorerWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <cmath>

#include "engine/Random.h"
#include "explorer/Export.h"
#include "explorer/Generation.h"
#include "explorer/VideoCommand.h"
#include "explorer/qt/ColoursPanel.h"
#include "explorer/qt/ExportDialog.h"
#include "explorer/qt/PictureView.h"
#include "explorer/qt/SaveThemeDialog.h"
#include "app/Main.h"
#include "themes/Catalog.h"

namespace explorerqt {

namespace {

// Each picture asked for and each finished one shown, by serial number: off unless switched on
// (QT_LOGGING_RULES="quadrivia.explorer.frames.debug=true"), for whoever must know when the
// picture on the screen is the finished one of the latest view (the real-window check).
Q_LOGGING_CATEGORY(frameLog, "quadrivia.explorer.frames", QtWarningMsg)

// The speed slider: ticks a second on a logarithmic scale, 1 to 1000.
int SliderOf(double speed) { return static_cast<int>(std::lround(std::log10(speed) * 100)); }
// The slider stores 100 times the base-10 logarithm of the speed, so 1, 10 and 1000 ticks a second
// sit at 0, 100 and 300. SpeedOf undoes this and rounds to a whole number: 150 gives 10^1.5 =
// 31.62, shown as 32.
double SpeedOf(int slider) { return std::round(std::pow(10.0, slider / 100.0)); }

// Seven significant digits; the 'g' format switches to an exponent for very small or large values,
// so a scale of 0.0000123 reads "1.23e-05".
QString Number(double v) { return QString::number(v, 'g', 7); }

// The window program's catalogue: its working folder, where its launcher runs it.
QString WindowCatalogue() {
  // The result always has its file name appended, so it is never empty; Catalogues relies on that
  // to list it whether or not the file exists yet.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quadrivia/catalog.dat";
}

// Where quadrivia-render is: beside this program when installed, else on the path, else
// where the build made it.
QString RenderProgram() {
  // The three places are tried in order and the first executable one wins.
  const QString beside = QCoreApplication::applicationDirPath() + "/quadrivia-render";
  if (QFileInfo(beside).isExecutable()) return beside;
  const QString onPath = QStandardPaths::findExecutable("quadrivia-render");
  if (!onPath.isEmpty()) return onPath;
#ifdef QUADRIVIA_RENDER_BUILT
  // QUADRIVIA_RENDER_BUILT is a path fixed at build time; this check exists only when the build
  // defines it.
  if (QFileInfo(QUADRIVIA_RENDER_BUILT).isExecutable()) return QUADRIVIA_RENDER_BUILT;
#endif
  // An empty path means nothing was found; RenderVideo warns the user and stops on it.
  return {};
}

// A folder of the user's for the explorer's files of one kind, made when missing.
QString UserFolder(QStandardPaths::StandardLocation where) {
  QString base = QStandardPaths::writableLocation(where);
  // With no standard location, the home folder stands in, so the path always has a base.
  if (base.isEmpty()) base = QDir::homePath();
  const QString folder = base + "/Quadrivia";
  // mkpath also makes any missing parent folders.
  QDir().mkpath(folder);
  return folder;
}

// A name fit for a file: the picture's name, or "quadrivia".
QString FileStem(const std::string& name) {
  QString stem = QString::fromStdString(name);
  // Each character outside the set becomes one underscore, so "Blue Fern #2" gives "Blue_Fern__2".
  stem.replace(QRegularExpression("[^A-Za-z0-9._+-]"), "_");
  // Only an empty name falls back here; a name made entirely of replaced characters stays as
  // underscores.
  return stem.isEmpty() ? QStringLiteral("quadrivia") : stem;
}

}  // namespace

ExplorerWindow::ExplorerWindow(QWidget* parent)
    : QMainWindow(parent), settings_(QSettings::IniFormat, QSettings::UserScope, "quadrivia", "explorer") {
  // clock_ is started first, before anything below can read the time from it.
  clock_.start();
  setWindowTitle(tr("Quadrivia Explorer"));
  view_ = new PictureView(this);
  setCentralWidget(view_);

  colours_ = new ColoursPanel(this);
  coloursDock_ = new QDockWidget(tr("Colours"), this);
  // restoreState and saveState find dock widgets and toolbars by object name, so this name and the
  // toolbar's are what let the saved layout come back.
  coloursDock_->setObjectName("colours");
  coloursDock_->setWidget(colours_);
  // Closable, movable and floatable are the only features set; F9 and the View menu show the dock
  // again after it is closed.
  coloursDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                            QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::RightDockWidgetArea, coloursDock_);

  point_ = new QLabel(this);
  nameLabel_ = new QLabel(this);
  scaleLabel_ = new QLabel(this);
  rateLabel_ = new QLabel(this);
  // point_ takes the free width on the left. Temporary status messages cover it, while the
  // permanent labels on the right stay visible.
  statusBar()->addWidget(point_, 1);
  statusBar()->addPermanentWidget(nameLabel_);
  statusBar()->addPermanentWidget(scaleLabel_);
  statusBar()->addPermanentWidget(rateLabel_);

  // The order matters: the connections below and RestoreSettings use the actions, and the
  // toolbar's auto_, minColors_ and speed_ controls made by MakeToolBar.
  MakeActions();
  MakeMenus();
  MakeToolBar();

  // Frames come in on the worker's thread and are shown on this one.
  renderer_ = std::make_unique<explorer::FrameRenderer>([this](std::shared_ptr<const explorer::Frame> f) {
    // The shared_ptr is copied into the queued lambda, so the frame stays alive until OnFrame runs
    // on the view's thread.
    QMetaObject::invokeMethod(view_, [this, f] { OnFrame(f); }, Qt::QueuedConnection);
  });

  animationTimer_ = new QTimer(this);
  // A precise timer keeps the short interval SetPlaying chooses close to the screen's refresh.
  animationTimer_->setTimerType(Qt::PreciseTimer);
  connect(animationTimer_, &QTimer::timeout, this, &ExplorerWindow::OnAnimationTimer);

  // The picture's input.
  connect(view_, &PictureView::resized, this, [this] {
    // A resize changes only the picture's size: no history entry and no label change, only a new
    // interactive frame at the new size.
    const QSize size = view_->DeviceSize();
    model_.Resize(size.width(), size.height());
    AskFrame(true);
  });
  connect(view_, &PictureView::wheelZoom, this, [this](QPointF at, double factor) {
    // The wheel records its change as ChangeKind::Wheel, while the +/- and arrow keys below record
    // theirs as Keys.
    model_.ZoomAt(at.x(), at.y(), factor, {explorer::ChangeKind::Wheel}, Now());
    Changed(true);
  });
  // BeginDrag must come before the DragTo calls and EndDrag closes the drag; only the moves ask
  // for frames.
  connect(view_, &PictureView::dragStarted, this, [this] { model_.BeginDrag(); });
  connect(view_, &PictureView::dragMoved, this, [this](QPointF offset) {
    model_.DragTo(offset.x(), offset.y(), Now());
    Changed(true);
  });
  connect(view_, &PictureView::dragEnded, this, [this] { model_.EndDrag(); });
  connect(view_, &PictureView::boxChosen, this, [this](QPointF a, QPointF b) {
    model_.ZoomToBox(a.x(), a.y(), b.x(), b.y(), Now());
    Changed(true);
  });
  // Sent for a double click, which centres the picture on that pixel.
  connect(view_, &PictureView::recentre, this, [this](QPoint pixel) {
    model_.RecentreAt(pixel.x(), pixel.y(), Now());
    Changed(true);
  });
  connect(view_, &PictureView::hovered, this, &ExplorerWindow::ShowProbe);
  connect(view_, &PictureView::left, this, [this] {
    // (-1, -1) marks that no pixel is under the pointer, so OnFrame stops refreshing the probe
    // text.
    hovered_ = {-1, -1};
    point_->clear();
  });
  connect(view_, &PictureView::zoomKey, this, [this](double factor) {
    model_.ZoomAtCentre(factor, {explorer::ChangeKind::Keys}, Now());
    Changed(true);
  });
  connect(view_, &PictureView::panKey, this, [this](double dx, double dy) {
    const QSize size = view_->DeviceSize();
    // Pan steps are shares of the shorter side: 0.1 in a 1100 x 720 view moves 72 pixels.
    const double side = std::min(size.width(), size.height());
    model_.PanBy(dx * side, dy * side, {explorer::ChangeKind::Keys}, Now());
    Changed(true);
  });
  // Home and Space come from the view and go through the actions, so they run the same code as the
  // menu and toolbar.
  connect(view_, &PictureView::homeKey, home_, &QAction::trigger);
  connect(view_, &PictureView::playKey, play_, &QAction::trigger);
  connect(view_, &PictureView::escapeKey, this, [this] {
    // Esc leaves full screen first; only when the window is not full screen does it stop a running
    // New.
    if (isFullScreen()) ToggleFullScreen();
    else if (generating_) generator_.AskToStop();
  });
  // Back and forward buttons of the mouse go through back_ and forward_, which trigger undo_ and
  // redo_.
  connect(view_, &PictureView::historyButton, this, [this](bool forward) { (forward ? forward_ : back_)->trigger(); });

  // The colours.
  connect(colours_, &ColoursPanel::gestureStarted, this, [this] {
    // The kind from BeginGesture is held until gestureEnded, so every change made during one drag
    // on the ring carries that same kind.
    colourGesture_ = model_.BeginGesture();
    inColourGesture_ = true;
  });
  connect(colours_, &ColoursPanel::gestureEnded, this, [this] { inColourGesture_ = false; });
  connect(colours_, &ColoursPanel::changed, this, [this](std::function<void(picture::State&)> change, bool burst) {
    // Inside a gesture the gesture's kind is used; outside one, a run of changes such as a held
    // spin box arrow is recorded as Keys, and a single change with the default kind.
    const explorer::ChangeKind kind = inColourGesture_ ? colourGesture_
                                      : burst          ? explorer::ChangeKind{explorer::ChangeKind::Keys}
                                                       : explorer::ChangeKind{};
    model_.Change(change, kind, Now());
    Changed(true);
  });

  // Settings come first, so that the first frame uses the restored speed, mode and window size.
  RestoreSettings();
  const QSize size = view_->DeviceSize();
  model_.Resize(size.width(), size.height());
  // The first frame is asked as a non-interactive one; focus goes to the view so the keys reach it
  // from the start.
  Changed(false);
  view_->setFocus();
}

ExplorerWindow::~ExplorerWindow() {
  // Both background jobs capture this, so they are waited for before any member they use is
  // destroyed.
  generator_.Wait(true);
  exporter_.Wait(true);
  if (videoProcess_) {
    videoProcess_->terminate();
    // The video process gets up to three seconds to end after being asked to terminate.
    videoProcess_->waitForFinished(3000);
  }
  // Before the view goes: no frame is delivered to it afterwards.
  renderer_.reset();
}

void ExplorerWindow::MakeActions() {
  // An empty key sequence leaves the action with no shortcut.
  auto make = [this](const QString& text, QKeySequence key, auto slot) {
    auto* a = new QAction(text, this);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    // Each action is also added to the window itself, so its shortcut stays live in full screen,
    // where the menu bar and toolbar are hidden.
    addAction(a);
    return a;
  };
  // While a New is running the same action becomes Stop: NewPicture asks the running job to stop
  // instead.
  new_ = make(tr("&New Picture"), QKeySequence::New, [this] { NewPicture(); });
  new_->setToolTip(tr("Give one term of the map new random coefficients (Ctrl+N); with Auto until the picture shows "
                      "Min Colors colours"));
  startMap_ = make(tr("&Start Map"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [this] { StartMap(); });
  open_ = make(tr("&Open Theme..."), QKeySequence::Open, [this] { OpenThemeDialog(); });
  save_ = make(tr("&Save as Theme..."), QKeySequence::Save, [this] { SaveTheme(); });
  export_ = make(tr("&Export PNG..."), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExportPicture(); });
  video_ = make(tr("Render &Video..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { RenderVideo(); });
  quit_ = make(tr("&Quit"), QKeySequence::Quit, [this] { close(); });

  undo_ = make(tr("&Undo"), QKeySequence::Undo, [this] {
    model_.Undo();
    Changed(true);
  });
  // Redo has two shortcuts, set just below, so it starts with none here.
  redo_ = make(tr("&Redo"), QKeySequence(), [this] {
    model_.Redo();
    Changed(true);
  });
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Back and forward walk the same history, as a browser's do.
  back_ = make(tr("&Back"), QKeySequence::Back, [this] { undo_->trigger(); });
  forward_ = make(tr("&Forward"), QKeySequence::Forward, [this] { redo_->trigger(); });

  // The text after the tab only shows the hint in the menu; plain + and - reach the model through
  // the view's zoomKey signal. Zoom in passes 0.5 and zoom out 2, each the inverse of the other.
  zoomIn_ = make(tr("Zoom &In\t+"), QKeySequence::ZoomIn, [this] {
    model_.ZoomAtCentre(0.5, {explorer::ChangeKind::Keys}, Now());
    Changed(true);
  });
  zoomOut_ = make(tr("Zoom &Out\t-"), QKeySequence::ZoomOut, [this] {
    model_.ZoomAtCentre(2, {explorer::ChangeKind::Keys}, Now());
    Changed(true);
  });
  // Home has no shortcut of its own: the Home key arrives through the view's homeKey signal,
  // connected in the constructor.
  home_ = make(tr("&Home\tHome"), QKeySequence(), [this] {
    model_.Home(Now());
    Changed(true);
  });
  fullScreen_ = make(tr("&Full Screen"), QKeySequence(Qt::Key_F11), [this] { ToggleFullScreen(); });
  fullScreen_->setCheckable(true);

  // Play flips the model's running state rather than reading the action's check mark;
  // UpdateActions sets the check afterwards.
  play_ = make(tr("&Play\tSpace"), QKeySequence(), [this] { SetPlaying(!model_.Animation().Running()); });
  play_->setCheckable(true);
  reverse_ = make(tr("&Reverse"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
    model_.ReverseAnimation();
    // Reversing asks for a non-interactive frame.
    Changed(false);
  });
  reverse_->setToolTip(tr("Zoom or drift the other way (Ctrl+R)"));
  stepTick_ = make(tr("&One Tick"), QKeySequence(Qt::Key_Period), [this] {
    model_.TickAnimation();
    Changed(true);
  });
  // The group makes the two mode actions exclusive; choosing one only changes the mode and the
  // controls, with no new frame.
  auto* modes = new QActionGroup(this);
  scaleMode_ = make(tr("&Scale: zoom in and out"), QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
    model_.Animation().SetMode(explorer::AnimationMode::Scale);
    UpdateActions();
  });
  coeffMode_ = make(tr("&Coeff: drift the coefficients"), QKeySequence(Qt::CTRL | Qt::Key_2), [this] {
    model_.Animation().SetMode(explorer::AnimationMode::Coeff);
    UpdateActions();
  });
  for (QAction* a : {scaleMode_, coeffMode_}) {
    a->setCheckable(true);
    modes->addAction(a);
  }
  // Each step multiplies or divides by 1.25: 100 becomes 125, then 156.25, which the label shows
  // as 156.
  faster_ = make(tr("&Faster"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
                 [this] { SetSpeed(model_.Animation().Speed() * 1.25); });
  slower_ = make(tr("S&lower"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
                 [this] { SetSpeed(model_.Animation().Speed() / 1.25); });
  keys_ = make(tr("&Mouse and Keys"), QKeySequence::HelpContents, [this] { ShowKeys(); });
  about_ = make(tr("&About Quadrivia Explorer"), QKeySequence(), [this] { ShowAbout(); });
}

void ExplorerWindow::MakeMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(new_);
  file->addAction(startMap_);
  file->addAction(open_);
  recentMenu_ = file->addMenu(tr("Open &Recent Catalogue"));
  // The recent menu is filled afresh each time it is about to open, so it always lists the current
  // recent_.
  connect(recentMenu_, &QMenu::aboutToShow, this, &ExplorerWindow::FillRecentMenu);
  file->addSeparator();
  file->addAction(save_);
  file->addAction(export_);
  file->addAction(video_);
  file->addSeparator();
  file->addAction(quit_);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(undo_);
  edit->addAction(redo_);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(zoomIn_);
  view->addAction(zoomOut_);
  view->addAction(home_);
  view->addSeparator();
  view->addAction(back_);
  view->addAction(forward_);
  view->addSeparator();
  view->addAction(fullScreen_);
  // The dock's own toggle action shows or hides it, with F9 as its shortcut.
  QAction* panel = coloursDock_->toggleViewAction();
  panel->setShortcut(QKeySequence(Qt::Key_F9));
  view->addAction(panel);

  QMenu* animation = menuBar()->addMenu(tr("&Animation"));
  animation->addAction(play_);
  animation->addAction(reverse_);
  animation->addAction(stepTick_);
  animation->addSeparator();
  animation->addAction(scaleMode_);
  animation->addAction(coeffMode_);
  animation->addSeparator();
  animation->addAction(faster_);
  animation->addAction(slower_);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(keys_);
  help->addAction(about_);
}

void ExplorerWindow::MakeToolBar() {
  // The desktop's icons where it has a theme, the style's own otherwise.
  auto icon = [this](const char* name, QStyle::StandardPixmap fallback) {
    // The desktop theme's icon is used when the theme has that name; otherwise the style's
    // standard pixmap stands in.
    return QIcon::fromTheme(name, style()->standardIcon(fallback));
  };
  new_->setIcon(icon("document-new", QStyle::SP_FileIcon));
  undo_->setIcon(icon("edit-undo", QStyle::SP_ArrowBack));
  redo_->setIcon(icon("edit-redo", QStyle::SP_ArrowForward));
  home_->setIcon(icon("go-home", QStyle::SP_DirHomeIcon));
  home_->setIconText(tr("Home"));
  play_->setIcon(icon("media-playback-start", QStyle::SP_MediaPlay));
  reverse_->setIcon(icon("media-seek-backward", QStyle::SP_MediaSeekBackward));
  toolBar_ = addToolBar(tr("Picture"));
  // The object name lets saveState and restoreState keep the toolbar's place.
  toolBar_->setObjectName("picture");
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->addAction(new_);
  auto_ = new QCheckBox(tr("&Auto"), this);
  auto_->setChecked(true);
  auto_->setToolTip(tr("New tries again until the picture shows at least Min Colors colours; uncheck to stop a long run"));
  toolBar_->addWidget(auto_);
  auto* minLabel = new QLabel(tr(" Min Colors: "), this);
  minColors_ = new QSpinBox(this);
  // The spin box starts at the model's MinColors; RestoreSettings then sets the saved value, and
  // valueChanged passes it to the model.
  minColors_->setRange(0, TMainForm::MostMaxIter + 1);
  minColors_->setValue(model_.MinColors);
  minColors_->setToolTip(tr("The least largest escape count a new picture must show"));
  minLabel->setBuddy(minColors_);
  toolBar_->addWidget(minLabel);
  toolBar_->addWidget(minColors_);
  connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
    // autoChecked_ is also read by the generation thread after each attempt, so unchecking Auto
    // during a run ends it at the next attempt.
    model_.AutoNew = on;
    autoChecked_ = on;
  });
  connect(minColors_, &QSpinBox::valueChanged, this, [this](int v) { model_.MinColors = v; });
  toolBar_->addSeparator();
  toolBar_->addAction(undo_);
  toolBar_->addAction(redo_);
  toolBar_->addAction(home_);
  toolBar_->addSeparator();
  toolBar_->addAction(play_);
  toolBar_->addAction(reverse_);
  mode_ = new QComboBox(this);
  mode_->addItems({tr("Scale"), tr("Coeff")});
  mode_->setToolTip(tr("Scale zooms in and out between the turning points; Coeff drifts the coefficients by their "
                       "weights"));
  toolBar_->addWidget(mode_);
  // activated fires only on the user's choice, not on UpdateActions' setCurrentIndex, so setting
  // the combo from code does not trigger a mode action again.
  connect(mode_, &QComboBox::activated, this, [this](int i) { (i == 0 ? scaleMode_ : coeffMode_)->trigger(); });
  speed_ = new QSlider(Qt::Horizontal, this);
  // The slider covers the animator's least to most speed on the same logarithmic scale.
  speed_->setRange(SliderOf(explorer::Animator::LeastSpeed), SliderOf(explorer::Animator::MostSpeed));
  speed_->setMaximumWidth(160);
  speed_->setToolTip(tr("Ticks of the animation a second"));
  speed_->setAccessibleName(tr("Speed"));
  speedLabel_ = new QLabel(this);
  // The label is kept wide enough for the widest text, so the toolbar does not shift as the speed
  // changes.
  speedLabel_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral(" 1000 / s ")));
  toolBar_->addWidget(new QLabel(tr(" Speed: "), this));
  toolBar_->addWidget(speed_);
  toolBar_->addWidget(speedLabel_);
  // SetSpeed writes the slider back with its signals blocked, so this connection does not run a
  // second time.
  connect(speed_, &QSlider::valueChanged, this, [this](int v) { SetSpeed(SpeedOf(v)); });
}

void ExplorerWindow::RestoreSettings() {
  // On a first start there is no saved geometry, and the branch below picks a size instead.
  restoreGeometry(settings_.value("window/geometry").toByteArray());
  if (!settings_.contains("window/geometry")) {
    // A first start: a good size, within the screen.
    QSize size(1100, 720);
    // 85% of the screen's available area caps the size: on an available 1280 x 770 screen, 1100 x
    // 720 becomes 1088 x 655.
    if (screen()) size = size.boundedTo(screen()->availableGeometry().size() * 0.85);
    resize(size);
  }
  // Docks and toolbars return to their saved places by object name.
  restoreState(settings_.value("window/state").toByteArray());
  QStringList recent = settings_.value("recent/catalogues").toStringList();
  std::vector<std::string> items;
  for (const QString& r : recent) items.push_back(r.toStdString());
  recent_ = explorer::RecentList(items);
  SetSpeed(settings_.value("animation/speed", explorer::Animator::DefaultSpeed).toDouble());
  // Only the string "coeff" gives Coeff; a missing or other value gives Scale.
  model_.Animation().SetMode(settings_.value("animation/mode").toString() == "coeff" ? explorer::AnimationMode::Coeff
                                                                                      : explorer::AnimationMode::Scale);
  // Setting these controls fires their signals, which pass the values on to model_.AutoNew,
  // autoChecked_ and model_.MinColors.
  auto_->setChecked(settings_.value("generation/auto", true).toBool());
  minColors_->setValue(settings_.value("generation/minColors", model_.MinColors).toInt());
  // The mode actions and combo box are brought into line with the restored mode.
  UpdateActions();
}

void ExplorerWindow::SaveSettings() {
  settings_.setValue("window/geometry", saveGeometry());
  settings_.setValue("window/state", saveState());
  QStringList recent;
  // The recent catalogues are saved in recent_'s order.
  for (const std::string& r : recent_.Items()) recent << QString::fromStdString(r);
  settings_.setValue("recent/catalogues", recent);
  settings_.setValue("animation/speed", model_.Animation().Speed());
  settings_.setValue("animation/mode",
                     model_.Animation().Mode() == explorer::AnimationMode::Coeff ? "coeff" : "scale");
  settings_.setValue("generation/auto", auto_->isChecked());
  settings_.setValue("generation/minColors", minColors_->value());
  // sync writes the file at once rather than when settings_ is destroyed.
  settings_.sync();
}

void ExplorerWindow::closeEvent(QCloseEvent* e) {
  // The next start opens a window, not full screen.
  if (isFullScreen()) ToggleFullScreen();
  SaveSettings();
  e->accept();
}

void ExplorerWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The check mark follows the real window state, also when the state is changed from outside this
  // window.
  if (e->type() == QEvent::WindowStateChange) fullScreen_->setChecked(isFullScreen());
}

// Every edit ends here: the view gets its new target, the colours panel the new state (Show sends
// nothing back), then the title, labels and actions are refreshed and a frame is asked for.
// interactive is passed on to the renderer.
void ExplorerWindow::Changed(bool interactive) {
  const picture::State& s = model_.State();
  view_->SetTarget(s);
  colours_->Show(s);
  setWindowTitle(tr("%1 - Quadrivia Explorer").arg(QString::fromStdString(model_.Name())));
  nameLabel_->setText(QString::fromStdString(model_.Name()));
  scaleLabel_->setText(tr("scale %1 at (%2, %3)").arg(Number(s.Scale), Number(s.CentreX), Number(s.CentreY)));
  UpdateActions();
  AskFrame(interactive);
}

void ExplorerWindow::AskFrame(bool interactive) {
  const QSize size = view_->DeviceSize();
  // The renderer numbers each request; the serial is only logged here, and OnFrame compares the
  // serials of the frames that come back.
  const std::uint64_t serial = renderer_->Ask(model_.State(), size.width(), size.height(), interactive);
  qCDebug(frameLog, "asked %llu", static_cast<unsigned long long>(serial));
}

void ExplorerWindow::OnFrame(std::shared_ptr<const explorer::Frame> frame) {
  // Frames older than the newest shown are dropped. An equal serial passes, so a finished frame
  // can replace the preview of the same request.
  if (frame->serial < shownSerial_) return;
  shownSerial_ = frame->serial;
  view_->ShowFrame(frame);
  // A preview is shown but not counted, and it changes neither the palette strip nor the probe.
  if (frame->preview) return;
  qCDebug(frameLog, "shown %llu", static_cast<unsigned long long>(frame->serial));
  colours_->ShowPalette(frame->state, frame->realColors);
  // Frames shown a second, counted over each second.
  ++framesThisSecond_;
  const double now = Now();
  // Once at least a second has passed, the rate is frames over elapsed time: 45 frames in 1.5 s
  // reads 30.0 frames/s. In between, and only when not animating, the last frame's own time is
  // shown.
  if (now - secondStart_ >= 1) {
    rateLabel_->setText(tr("%1 frames/s, %2 ms each").arg(framesThisSecond_ / (now - secondStart_), 0, 'f', 1)
                            .arg(frame->seconds * 1000, 0, 'f', 0));
    framesThisSecond_ = 0;
    secondStart_ = now;
  } else if (!model_.Animation().Running()) {
    rateLabel_->setText(tr("%1 ms").arg(frame->seconds * 1000, 0, 'f', 0));
  }
  // The probe is read again so its count matches the frame now shown.
  if (hovered_.x() >= 0) ShowProbe(hovered_);
}

void ExplorerWindow::ShowProbe(QPoint pixel) {
  hovered_ = pixel;
  const explorer::Frame* f = view_->Shown();
  // The point and count of the picture shown, as the frame's own state has them.
  const picture::State& s = f ? f->state : model_.State();
  const explorer::Probe p = model_.ProbeAt(s, pixel.x(), pixel.y());
  // A count at or above the frame's MaxIter is labelled as never escaping.
  const QString count = p.count >= s.MaxIter ? tr("%1 (never escapes)").arg(p.count) : QString::number(p.count);
  point_->setText(tr("x = %1, y = %2, count %3").arg(Number(p.x), Number(p.y), count));
}

void ExplorerWindow::UpdateActions() {
  undo_->setEnabled(model_.Steps().CanUndo());
  redo_->setEnabled(model_.Steps().CanRedo());
  // Back and forward mirror undo and redo, since they trigger them.
  back_->setEnabled(undo_->isEnabled());
  forward_->setEnabled(redo_->isEnabled());
  const bool running = model_.Animation().Running();
  play_->setChecked(running);
  play_->setText(running ? tr("&Pause\tSpace") : tr("&Play\tSpace"));
  play_->setIconText(running ? tr("Pause") : tr("Play"));
  play_->setIcon(style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  const bool scale = model_.Animation().Mode() == explorer::AnimationMode::Scale;
  scaleMode_->setChecked(scale);
  coeffMode_->setChecked(!scale);
  // mode_ is null until MakeToolBar has made it.
  if (mode_) mode_->setCurrentIndex(scale ? 0 : 1);
  new_->setIconText(generating_ ? tr("Stop") : tr("New"));
  new_->setText(generating_ ? tr("Stop &New") : tr("&New Picture"));
}

void ExplorerWindow::OnAnimationTimer() {
  // The timer stops itself when the animation has stopped some other way.
  if (!model_.Animation().Running()) {
    animationTimer_->stop();
    return;
  }
  // Advance decides from the clock whether ticks are due; only then is a non-interactive frame
  // asked for.
  if (model_.Advance(Now())) Changed(false);
}

void ExplorerWindow::SetPlaying(bool play) {
  // The animation cannot start or stop during a New; NewPicture stops it before setting
  // generating_.
  if (generating_) return;
  model_.Animate(play, Now());
  if (play) {
    // A tick for every refresh of the screen at most; the clock sets how many ticks are due.
    const double hz = screen() ? screen()->refreshRate() : 60;
    // One timeout per refresh: 60 Hz gives 16 ms and 144 Hz gives 6 ms. A zero refresh rate counts
    // as 1 Hz, and the interval never falls below 1 ms.
    animationTimer_->start(std::max(1, static_cast<int>(1000 / std::max(hz, 1.0))));
  } else {
    animationTimer_->stop();
  }
  UpdateActions();
}

void ExplorerWindow::SetSpeed(double ticksPerSecond) {
  model_.Animation().SetSpeed(ticksPerSecond, Now());
  // The speed is read back from the animator, so the slider and label show what it holds.
  const double speed = model_.Animation().Speed();
  // Without the block the slider would call SetSpeed again with its rounded value: 125 sits at
  // 210, and SpeedOf(210) gives 126.
  const QSignalBlocker block(speed_);
  speed_->setValue(SliderOf(speed));
  speedLabel_->setText(tr(" %1 / s ").arg(speed, 0, 'f', 0));
}

void ExplorerWindow::StartMap() {
  // The start state opens under the name "Start map".
  model_.Open(picture::StartState(), "Start map", Now());
  Changed(true);
}

void ExplorerWindow::OpenTheme(const OpenedTheme& theme) {
  model_.Open(theme.state, theme.name, Now());
  // The theme's catalogue goes to the front of the recent list.
  RememberCatalogue(QString::fromStdString(theme.catalogue));
  Changed(true);
}

void ExplorerWindow::OpenThemeDialog(const QString& catalogue) {
  QStringList catalogues = Catalogues();
  if (!catalogue.isEmpty()) {
    // A catalogue asked for by name is moved to the front of the list without being listed twice.
    catalogues.removeAll(catalogue);
    catalogues.prepend(catalogue);
  }
  ThemeBrowser browser(catalogues, this);
  // Nothing happens when the dialog is cancelled or nothing was chosen.
  if (browser.exec() != QDialog::Accepted || !browser.Chosen()) return;
  OpenTheme(*browser.Chosen());
}

void ExplorerWindow::SaveTheme() {
  SaveThemeDialog dialog(FileStem(model_.Name()), Catalogues(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string name = dialog.Name().toStdString();
  catalog::CatalogFiles files;
  files.Catalogue = dialog.Catalogue().toStdString();
  // The catalogue's folder is made first, so a catalogue in a new folder can be written.
  QDir().mkpath(QFileInfo(dialog.Catalogue()).path());
  // The window's own writer, so that the window lists and loads the theme.
  if (!catalog::AppendRecord(picture::Record(model_.State(), name), files)) {
    QMessageBox::warning(this, tr("Save as Theme"),
                         tr("The theme could not be added to %1: the file cannot be written.").arg(dialog.Catalogue()));
    return;
  }
  // Only a successful save adds the catalogue to the recent list.
  RememberCatalogue(dialog.Catalogue());
  statusBar()->showMessage(tr("Saved as %1 in %2").arg(dialog.Name(), dialog.Catalogue()), 5000);
}

void ExplorerWindow::NewPicture() {
  if (generating_) {
    // A second New while one runs asks the running job to stop instead.
    generator_.AskToStop();
    return;
  }
  // The animation is stopped before generating_ is set, because SetPlaying does nothing once it is
  // true.
  SetPlaying(false);
  generating_ = true;
  UpdateActions();
  // The state, Auto and Min Colors are read now; the worker uses these copies, except that
  // autoChecked_ keeps following the Auto box.
  const picture::State from = model_.State();
  const bool autoRetry = auto_->isChecked();
  const int least = minColors_->value();
  autoChecked_ = autoRetry;
  generator_.Start([this, from, autoRetry, least](const std::atomic<bool>& stop) {
    const explorer::Generated g = explorer::GenerateNew(
        from, autoRetry, least, engine::SharedRandom(), [this, &stop](const explorer::Generated& g) {
          const int attempts = g.attempts, colours = g.realColors;
          QMetaObject::invokeMethod(
              this,
              [this, attempts, colours] {
                statusBar()->showMessage(tr("New: attempt %1 showed %2 colours (Esc or Auto stops)").arg(attempts).arg(colours));
              },
              Qt::QueuedConnection);
          // Returning true asks for another attempt: only while no stop is asked and Auto is still
          // checked.
          return !stop && autoChecked_.load();
        });
    QMetaObject::invokeMethod(
        this,
        [this, g] {
          // The result arrives on this thread; the job is waited for before generating_ is
          // cleared, so the next New can start.
          generator_.Wait(false);
          generating_ = false;
          // The new state goes in through Change with the default kind, like any other edit of the
          // state.
          model_.Change([&g](picture::State& s) { s = g.state; }, {}, Now());
          model_.Rename("New map");
          // When enough colours were shown, or only one attempt was made, the count of colours is
          // reported; otherwise the run is reported as stopped.
          statusBar()->showMessage(g.enough || g.attempts == 1
                                       ? tr("New: %1 colours after %2 attempts").arg(g.realColors).arg(g.attempts)
                                       : tr("New: stopped after %1 attempts, %2 colours").arg(g.attempts).arg(g.realColors),
                                   5000);
          Changed(true);
        },
        Qt::QueuedConnection);
  });
}

void ExplorerWindow::ExportPicture() {
  // exportProgress_ is non-null while an export runs, so only one export runs at a time.
  if (exportProgress_) return;
  const QSize windowSize = view_->DeviceSize();
  const QString file = UserFolder(QStandardPaths::PicturesLocation) + "/" + FileStem(model_.Name()) + ".png";
  PictureFileDialog dialog(PictureFileDialog::Kind::Picture, windowSize, file, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const ExportChoice choice = dialog.Picture();
  // The state is copied now, so edits made during the export do not change the exported picture.
  const picture::State state = model_.State();

  exportProgress_ = new QProgressDialog(tr("Exporting %1...").arg(choice.file), tr("Cancel"), 0, 1000, this);
  exportProgress_->setWindowModality(Qt::WindowModal);
  // The dialog appears only if the export takes more than 300 ms.
  exportProgress_->setMinimumDuration(300);
  exportProgress_->setValue(0);
  // The cancel flag is shared between the dialog's connection and the worker, so it lives as long
  // as either needs it.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  connect(exportProgress_, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });
  exporter_.Start([this, choice, state, cancelled](const std::atomic<bool>& stop) {
    QString error;
    bool done = false;
    try {
      done = explorer::ExportPng(state, choice.size.width(), choice.size.height(), choice.supersampling,
                                 choice.file.toStdString(), [&](double share) {
                                   QMetaObject::invokeMethod(
                                       this, [this, share] {
                                         // The share runs from 0 to 1 and the bar from 0 to 1000:
                                         // 0.4235 shows as 423. A late update after the dialog is
                                         // cleared finds the pointer null and does nothing.
                                         if (exportProgress_) exportProgress_->setValue(static_cast<int>(share * 1000));
                                       },
                                       Qt::QueuedConnection);
                                   // Returning false stops the export, whether the window stops
                                   // the job or the user cancels.
                                   return !stop && !*cancelled;
                                 });
    } catch (const std::exception& e) {
      // An exception on the worker thread is kept as text and shown on this thread.
      error = QString::fromLocal8Bit(e.what());
    }
    QMetaObject::invokeMethod(
        this,
        [this, done, error, choice] {
          exporter_.Wait(false);
          exportProgress_->deleteLater();
          exportProgress_ = nullptr;
          // A cancelled export with no error shows no message at all.
          if (!error.isEmpty())
            QMessageBox::warning(this, tr("Export PNG"), error);
          else if (done)
            statusBar()->showMessage(tr("Exported %1 x %2 to %3").arg(choice.size.width()).arg(choice.size.height())
                                         .arg(choice.file),
                                     8000);
        },
        Qt::QueuedConnection);
  });
}

void ExplorerWindow::RenderVideo() {
  // Only one video process runs at a time; videoProcess_ is cleared when it finishes.
  if (videoProcess_) return;
  const QString program = RenderProgram();
  if (program.isEmpty()) {
    QMessageBox::warning(this, tr("Render Video"), tr("quadrivia-render, which makes the videos, is not installed."));
    return;
  }
  SetPlaying(false);
  const bool zoom = model_.Animation().Mode() == explorer::AnimationMode::Scale;
  const QString file = UserFolder(QStandardPaths::MoviesLocation) + "/" + FileStem(model_.Name()) + ".mp4";
  PictureFileDialog dialog(PictureFileDialog::Kind::Video, view_->DeviceSize(), file, this);
  // The dialog starts from the current speed, rounded to whole ticks, and whether the mode is
  // Scale.
  dialog.SetAnimation(static_cast<int>(std::lround(model_.Animation().Speed())), zoom);
  if (dialog.exec() != QDialog::Accepted) return;
  const VideoChoice choice = dialog.Video();

  // The picture as the first theme of a catalogue of its own, for quadrivia-render to load.
  auto folder = std::make_shared<QTemporaryDir>();
  if (!folder->isValid()) {
    QMessageBox::warning(this, tr("Render Video"), tr("No temporary folder could be made."));
    return;
  }
  catalog::CatalogFiles files;
  files.Catalogue = (folder->path() + "/video.dat").toStdString();
  if (!catalog::AppendRecord(explorer::VideoTheme(model_.State()), files)) {
    QMessageBox::warning(this, tr("Render Video"), tr("The picture could not be handed to quadrivia-render."));
    return;
  }
  explorer::VideoOrder order;
  order.catalogue = files.Catalogue.string();
  order.output = choice.file.toStdString();
  order.width = choice.size.width();
  order.height = choice.size.height();
  order.fps = choice.fps;
  order.mode = model_.Animation().Mode();
  order.loop = choice.loop;
  order.frames = choice.frames;
  QStringList arguments;
  for (const std::string& a : explorer::VideoArguments(model_.State(), order)) arguments << QString::fromStdString(a);
  // The output file's folder is made first.
  QDir().mkpath(QFileInfo(choice.file).path());

  videoProcess_ = new QProcess(this);
  // A range of 0 to 0 makes the dialog a busy indicator with no percentage.
  auto* progress = new QProgressDialog(tr("Rendering %1...").arg(choice.file), tr("Cancel"), 0, 0, this);
  progress->setWindowModality(Qt::WindowModal);
  progress->setMinimumDuration(0);
  auto errors = std::make_shared<QString>();
  connect(videoProcess_, &QProcess::readyReadStandardError, this, [this, progress, errors] {
    // All of standard error is kept for the failure message.
    const QString text = QString::fromLocal8Bit(videoProcess_->readAllStandardError());
    *errors += text;
    // The progress line is rewritten in place: show its newest state.
    const QStringList lines = text.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
    if (!lines.isEmpty()) progress->setLabelText(lines.back());
  });
  connect(progress, &QProgressDialog::canceled, this, [this] {
    if (videoProcess_) videoProcess_->terminate();
  });
  // On exit code 0 after a normal exit the file is reported; a failure is shown with the collected
  // errors unless the user cancelled.
  connect(videoProcess_, &QProcess::finished, this, [this, progress, errors, folder, choice](int code, QProcess::ExitStatus status) {
    progress->deleteLater();
    videoProcess_->deleteLater();
    videoProcess_ = nullptr;
    if (status == QProcess::NormalExit && code == 0) {
      statusBar()->showMessage(tr("Rendered %1").arg(choice.file), 8000);
    } else if (!progress->wasCanceled()) {
      QMessageBox::warning(this, tr("Render Video"), tr("quadrivia-render could not make the video:\n%1").arg(errors->trimmed()));
    }
  });
  videoProcess_->start(program, arguments);
}

void ExplorerWindow::ToggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
    menuBar()->show();
    statusBar()->show();
    toolBar_->setVisible(barWasShown_);
    coloursDock_->setVisible(dockWasShown_);
  } else {
    // The picture alone fills the screen.
    dockWasShown_ = coloursDock_->isVisible();
    barWasShown_ = toolBar_->isVisible();
    menuBar()->hide();
    statusBar()->hide();
    toolBar_->hide();
    coloursDock_->hide();
    showFullScreen();
  }
  // Focus returns to the view, so its keys keep working in both modes.
  view_->setFocus();
}

void ExplorerWindow::ShowKeys() {
  // A fixed table of the mouse actions and keys.
  QMessageBox::information(
      this, tr("Mouse and Keys"),
      tr("<table>"
         "<tr><td><b>Wheel</b></td><td>zoom in or out about the pointer</td></tr>"
         "<tr><td><b>Drag</b></td><td>move the picture</td></tr>"
         "<tr><td><b>Right drag, Shift+drag</b></td><td>draw a box to zoom into</td></tr>"
         "<tr><td><b>Double click</b></td><td>centre the picture there</td></tr>"
         "<tr><td><b>+ &nbsp; -</b></td><td>zoom in, out</td></tr>"
         "<tr><td><b>Arrows</b></td><td>move the view</td></tr>"
         "<tr><td><b>Home</b></td><td>back to the theme's view</td></tr>"
         "<tr><td><b>Space</b></td><td>play or pause the animation</td></tr>"
         "<tr><td><b>.</b></td><td>one tick of the animation</td></tr>"
         "<tr><td><b>Ctrl+R</b></td><td>reverse the animation</td></tr>"
         "<tr><td><b>Ctrl+Z, Ctrl+Shift+Z</b></td><td>undo, redo (also Alt+Left, Alt+Right and the mouse's back "
         "and forward buttons)</td></tr>"
         "<tr><td><b>Ctrl+N</b></td><td>a new random picture</td></tr>"
         "<tr><td><b>Ctrl+O, Ctrl+S</b></td><td>open a theme, save as a theme</td></tr>"
         "<tr><td><b>Ctrl+E</b></td><td>export a PNG picture</td></tr>"
         "<tr><td><b>F11, Esc</b></td><td>full screen, and back</td></tr>"
         "<tr><td><b>F9</b></td><td>show or hide the colours</td></tr>"
         "</table>"));
}

void ExplorerWindow::ShowAbout() {
  // The version shown is the application's own version.
  QMessageBox::about(this, tr("About Quadrivia Explorer"),
                     tr("<b>Quadrivia Explorer</b> %1<p>Escape-time fractals of quadratic maps, explored live at the "
                        "screen's size with the same exact pictures as Quadrivia and quadrivia-render.")
                         .arg(QCoreApplication::applicationVersion()));
}

QStringList ExplorerWindow::Catalogues() const {
  // Recent catalogues come first, in their order; the window's catalogue and the gallery follow
  // unless already listed. locate returns an empty path when the gallery is not found, and it is
  // then skipped.
  QStringList list;
  for (const std::string& r : recent_.Items()) list << QString::fromStdString(r);
  for (const QString& known : {WindowCatalogue(), QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                                          "quadrivia/gallery.dat")})
    if (!known.isEmpty() && !list.contains(known)) list << known;
  return list;
}

void ExplorerWindow::RememberCatalogue(const QString& path) {
  // The path is stored in absolute form, so the same file reached by two relative paths is one
  // entry; the list is written to the settings at once.
  recent_.Add(QFileInfo(path).absoluteFilePath().toStdString());
  QStringList recent;
  for (const std::string& r : recent_.Items()) recent << QString::fromStdString(r);
  settings_.setValue("recent/catalogues", recent);
}

void ExplorerWindow::FillRecentMenu() {
  recentMenu_->clear();
  for (const std::string& r : recent_.Items()) {
    const QString path = QString::fromStdString(r);
    // Each entry opens the theme browser with that catalogue first.
    recentMenu_->addAction(path, this, [this, path] { OpenThemeDialog(path); });
  }
  // An empty list shows a disabled placeholder, so the submenu never opens empty.
  if (recent_.Items().empty()) recentMenu_->addAction(tr("(none yet)"))->setEnabled(false);
}

}  // namespace explorerqt
