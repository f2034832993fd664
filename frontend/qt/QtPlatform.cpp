#include "frontend/qt/QtPlatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "frontend/qt/KeyCodes.h"
#include "frontend/qt/Views.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

namespace qtfront {

namespace {
constexpr int PreviewSize = 240;

tk::MouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return tk::MouseButton::Right;
  if (b == Qt::MiddleButton) return tk::MouseButton::Middle;
  return tk::MouseButton::Left;
}

// "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp" -> Qt's filters, each the description as
// it stands followed by its patterns the way Qt reads them: "All (*.bmp;*.ico) (*.bmp *.ico)".
// The dialog hides that last part, so the list shows the descriptions alone.
QString QtFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + parts[i + 1].split(';').join(' ') + ")";
  return out.join(";;");
}

// The picture being saved, scaled down beside the dialog's file list, with its size under it.
void AddPreview(QFileDialog& box, const tk::Canvas& picture) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;  // a layout of another Qt version: the dialog works without the pane
  auto* pane = new QWidget(&box);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel(pane);
  image->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  image->setAlignment(Qt::AlignCenter);
  image->setPixmap(QPixmap::fromImage(
      CanvasImage(picture).scaled(PreviewSize, PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  image->setMinimumSize(PreviewSize + 4, PreviewSize * 3 / 4 + 4);
  auto* size = new QLabel(QString("%1 x %2").arg(picture.Width()).arg(picture.Height()), pane);
  size->setAlignment(Qt::AlignCenter);
  column->addWidget(image);
  column->addWidget(size);
  column->addStretch();
  // Beside the file list, which stands in the grid's second row.
  grid->addWidget(pane, 1, grid->columnCount(), 1, 1);
}
}  // namespace

QtPlatform::QtPlatform(QApplication& app) : app_(app) {}

QtPlatform::~QtPlatform() {
  timers_.clear();
  windows_.clear();
}

void QtPlatform::Forward(const std::function<void()>& action) {
  tk::Guarded(action);
  SyncAll();
}

void QtPlatform::SyncAll() {
  for (auto& [form, window] : windows_)
    if (form->Visible) window->Sync();
}

FormWindow* QtPlatform::WindowOf(const tk::Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.get();
}

QWidget* QtPlatform::WidgetOf(const tk::Control& control) const {
  for (auto& [form, window] : windows_) {
    if (&control == form) return window->Client();
    if (ControlView* v = window->ViewOf(&control)) return v->Widget();
  }
  return nullptr;
}

FormWindow* QtPlatform::WindowFor(QObject* widget) const {
  for (QObject* o = widget; o; o = o->parent())
    if (auto* w = dynamic_cast<FormWindow*>(o)) return w;
  return nullptr;
}

void QtPlatform::RunLoop() {
  if (terminated_) return;
  app_.exec();
}

void QtPlatform::Terminate() {
  terminated_ = true;
  // exit(), not quit(): Qt's quit first asks every window to close and gives up when one
  // refuses, as a shown coefficients panel does. exit() ends every running loop, the
  // nested loops of modal windows and message boxes included.
  for (auto& [form, loop] : modalLoops_) loop->quit();
  QCoreApplication::exit(0);
}

void QtPlatform::ProcessPendingEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  SyncAll();
}

QWidget* QtPlatform::DialogParent() const {
  // Whether a window is active is settled later, by the window manager: the forms' own order
  // is known at once.
  const tk::Form* parent = nullptr;
  for (const tk::Form* f : shownOrder_)
    if (f->Visible && (f->Modal() || (!parent && f->IsMainForm))) parent = f;
  FormWindow* window = parent ? WindowOf(*parent) : nullptr;
  return window ? window : QApplication::activeWindow();
}

void QtPlatform::FormShown(tk::Form& form) {
  std::erase(shownOrder_, &form);
  shownOrder_.push_back(&form);
  auto& window = windows_[&form];
  if (!window) window = std::make_unique<FormWindow>(form, *this);
  window->setWindowModality(form.Modal() ? Qt::ApplicationModal : Qt::NonModal);
  window->Sync();
  window->show();
  // The frame's size is known once the window shows; the panel docks under it.
  window->ReportFrame();
  window->raise();
  window->activateWindow();
  window->setFocus();
  SyncAll();
}

void QtPlatform::FormHidden(tk::Form& form) {
  std::erase(shownOrder_, &form);
  if (FormWindow* w = WindowOf(form)) w->hide();
  auto it = modalLoops_.find(&form);
  if (it != modalLoops_.end()) it->second->quit();
}

void QtPlatform::RunModal(tk::Form& form) {
  if (terminated_) {
    form.Hide();
    return;
  }
  QEventLoop loop;
  modalLoops_[&form] = &loop;
  // What the form's show handler changed (the full-screen picture it rendered) is shown now,
  // not only after the next input reaches the window.
  SyncAll();
  if (form.Visible) loop.exec();
  modalLoops_.erase(&form);
  if (form.Visible) form.Hide();
}

void QtPlatform::TimerChanged(tk::Timer& timer) {
  auto& q = timers_[&timer];
  if (!q) {
    q = std::make_unique<QTimer>();
    // Ticks that fall due during a long handler do not pile up: a timer fires again only
    // when the loop is idle.
    QObject::connect(q.get(), &QTimer::timeout, this, [this, t = &timer] { Forward([t] { t->Fire(); }); });
  }
  if (timer.Enabled())
    q->start(timer.Interval);
  else
    q->stop();
}

void QtPlatform::RepaintNow(tk::Control& control) {
  for (auto& [form, window] : windows_) {
    if (&control == form) {  // a whole window, as the main window after a message box
      window->Sync();
      window->repaint();
      return;
    }
    if (ControlView* v = window->ViewOf(&control)) {
      v->Sync();
      v->Widget()->repaint();
      return;
    }
  }
}

void QtPlatform::ShowMessage(const std::string& text) {
  if (terminated_) return;  // the program is ending: no box would stay up to be read
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text),
                  QMessageBox::Ok, DialogParent());
  box.exec();
  SyncAll();
}

bool QtPlatform::ExecuteSaveDialog(tk::SavePictureDialog& dialog) {
  if (terminated_) return false;
  // Qt's own dialog, on every desktop, so that it has room for the preview.
  QFileDialog box(DialogParent(), "Save Picture", QString(), QtFilter(dialog.Filter));
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setOption(QFileDialog::HideNameFilterDetails);
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  // It opens in the working folder, offering the name chosen last time.
  const QFileInfo start(QDir::current().absoluteFilePath(QString::fromStdString(dialog.FileName)));
  box.setDirectory(dialog.FileName.empty() ? QDir::currentPath() : start.absolutePath());
  if (!dialog.FileName.empty()) box.selectFile(start.fileName());
  if (dialog.Picture) AddPreview(box, *dialog.Picture);
  const bool confirmed = box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty();
  SyncAll();
  if (!confirmed) return false;
  dialog.FileName = box.selectedFiles().constFirst().toStdString();
  return true;
}

int QtPlatform::ScreenWidth() { return QGuiApplication::primaryScreen()->size().width(); }
int QtPlatform::ScreenHeight() { return QGuiApplication::primaryScreen()->size().height(); }

void QtPlatform::OpenWithDefaultViewer(const std::string& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromStdString(file))));
}

bool QtPlatform::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  if (!mouse && !key) return false;
  FormWindow* window = WindowFor(watched);
  if (!window) return false;
  auto* input = static_cast<QInputEvent*>(event);
  // Qt offers an event a widget ignores to its parent, as a copy with the same time stamp; the
  // toolkit sees it once, at the control it happened on.
  InputKey id{static_cast<int>(type), input->timestamp(), 0, 0};
  if (mouse) {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    id.a = global.x();
    id.b = global.y();
  } else {
    id.a = static_cast<QKeyEvent*>(event)->key();
  }
  if (id == lastInput_) return false;
  tk::Control* control = window->ControlOf(watched);
  if (!control) return false;
  lastInput_ = id;

  if (key) {
    auto* k = static_cast<QKeyEvent*>(event);
    const tk::Key vk = VirtualKey(*k);
    if (type == QEvent::KeyPress)
      Forward([control, vk] { control->UserKeyDown(vk); });
    else if (!k->isAutoRepeat())
      Forward([control, vk] { control->UserKeyUp(vk); });
    return false;
  }
  auto* m = static_cast<QMouseEvent*>(event);
  // Positions are in the control's own pixels.
  QWidget* target = WidgetOf(*control);
  QPoint pos = m->position().toPoint();
  if (target && watched != target && watched->isWidgetType())
    pos = static_cast<QWidget*>(watched)->mapTo(target->window(), pos) - target->mapTo(target->window(), QPoint(0, 0));
  const int x = pos.x(), y = pos.y();
  const tk::MouseButton b = ButtonOf(m->button());
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // a double click presses twice
      Forward([control, b, x, y] { control->UserMouseDown(b, x, y); });
      break;
    case QEvent::MouseButtonRelease:
      Forward([control, b, x, y] { control->UserMouseUp(b, x, y); });
      break;
    default:
      Forward([control, x, y] { control->UserMouseMove(x, y); });
      break;
  }
  return false;
}

}  // namespace qtfront
