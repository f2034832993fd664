/*
 * Shows one toolkit form as a Qt main window. It builds the menu bar and a view for each child
 * control, keeps lookups from widgets to views and from controls to views, and sends user actions
 * back to the toolkit through the platform's Forward. Sync pushes the form's caption, client size,
 * position and menu state into the window, changing each only when it differs from what was
 * applied last. Moves, resizes and showing write the frame's geometry back into the form, so each
 * side follows the other. The platform's event filter is installed on the window, the client area,
 * each view's widget and that widget's widget children.
 */
#include "frontend/qt/FormWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "frontend/qt/Fonts.h"
#include "frontend/qt/QtPlatform.h"

namespace qtfront {

namespace {
// Whether the window manager may close the window: only through its system menu or close box.
bool ManagerMayClose(const tk::Form& f) { return f.BorderIcons.SystemMenu; }

// Maximize is offered only with a sizeable border. For example, a form with system menu and
// maximize but a fixed border gets a title, a system menu and a close button, but no maximize
// button.
Qt::WindowFlags FlagsOf(const tk::Form& f) {
  // A window without any title-bar button gets no frame from the window manager either: a
  // manager's title bar would bring buttons of its own (the splash has none at all).
  const bool buttons = f.BorderIcons.SystemMenu || f.BorderIcons.Minimize || f.BorderIcons.Maximize;
  if (f.BorderStyle == tk::BorderStyle::None || !buttons) return Qt::Window | Qt::FramelessWindowHint;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (f.BorderIcons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (f.BorderIcons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
  if (f.BorderIcons.Maximize && f.BorderStyle == tk::BorderStyle::Sizeable) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}
}  // namespace

FormWindow::FormWindow(tk::Form& form, QtPlatform& platform)
    : QMainWindow(nullptr, FlagsOf(form)), form_(form), platform_(platform), client_(new QWidget(this)) {
  // The window is not deleted when closed; closeEvent ignores the request in any case.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCentralWidget(client_);
  setFocusPolicy(Qt::StrongFocus);
  client_->setFocusPolicy(Qt::StrongFocus);
  client_->setAutoFillBackground(true);
  QPalette p = client_->palette();
  p.setColor(QPalette::Window, ToQColor(form.Color));
  client_->setPalette(p);
  client_->setFont(StandInFont(form.Font));
  if (form.Menu) {
    QMenuBar* bar = menuBar();
    bar->setFont(QFont(QGuiApplication::font()));
    for (auto& item : form.Menu->Items) {
      tk::MenuItem* top = item.get();
      if (top->Items.empty()) {
        QAction* a = bar->addAction(QString::fromStdString(top->Caption));
        // Each click goes through Forward, which runs the item's handler and then syncs every
        // visible window.
        connect(a, &QAction::triggered, this, [this, top] { platform_.Forward([top] { top->UserClick(); }); });
        actions_.emplace_back(a, top);
      } else {
        QMenu* menu = bar->addMenu(QString::fromStdString(top->Caption));
        for (auto& sub : top->Items) {
          tk::MenuItem* s = sub.get();
          QAction* a = menu->addAction(QString::fromStdString(s->Caption));
          // Only submenu items are checkable, so SyncMenu mirrors Checked for them alone.
          // Top-level actions follow only caption and enabled state.
          a->setCheckable(true);
          connect(a, &QAction::triggered, this, [this, s] { platform_.Forward([s] { s->UserClick(); }); });
          actions_.emplace_back(a, s);
        }
      }
    }
  }
  // The client maps to a null view, which ControlOf reads as the form itself.
  byWidget_[client_] = nullptr;
  client_->installEventFilter(&platform_);
  installEventFilter(&platform_);
  MakeViews(form, client_);
  setWindowTitle(QString::fromStdString(form.Caption));
}

FormWindow::~FormWindow() = default;

void FormWindow::MakeViews(tk::Control& parent, QWidget* host) {
  for (tk::Control* c : parent.Children()) {
    // Views are made depth first, each control's children hosted in its view's ChildHost. The
    // filter also goes on the view widget's direct widget children, since those may receive the
    // input.
    auto view = MakeView(*c, host, [this](std::function<void()> f) { platform_.Forward(std::move(f)); });
    ControlView* v = view.get();
    views_.push_back(std::move(view));
    byWidget_[v->Widget()] = v;
    byControl_[c] = v;
    v->Widget()->installEventFilter(&platform_);
    for (QObject* child : v->Widget()->children())
      if (child->isWidgetType()) child->installEventFilter(&platform_);
    MakeViews(*c, v->ChildHost());
  }
}

ControlView* FormWindow::ViewOf(const tk::Control* control) const {
  auto it = byControl_.find(control);
  return it == byControl_.end() ? nullptr : it->second;
}

tk::Control* FormWindow::ControlOf(const QObject* widget) const {
  // Walks up the parents to the nearest widget that has a view, so input on an inner part of a
  // view's widget counts for that control. The walk stops at the window, and a widget outside it
  // gives null.
  if (widget == client_ || widget == this) return &form_;
  for (const QObject* w = widget; w; w = w->parent()) {
    auto it = byWidget_.find(w);
    if (it != byWidget_.end()) return it->second ? &it->second->Control() : &form_;
    if (w == this) break;
  }
  return nullptr;
}

void FormWindow::SyncMenu() {
  for (auto& [action, item] : actions_) {
    const QString caption = QString::fromStdString(item->Caption);
    if (action->text() != caption) action->setText(caption);
    if (action->isCheckable() && action->isChecked() != item->Checked) action->setChecked(item->Checked);
    action->setEnabled(item->Enabled);
  }
}

void FormWindow::Sync() {
  const QString title = QString::fromStdString(form_.Caption);
  if (windowTitle() != title) setWindowTitle(title);
  // Fixing the client size and then sizing the window from its hint makes the client exactly
  // ClientWidth by ClientHeight, with the menu bar added. A form without a sizeable border is
  // fixed to that size.
  if (!placed_ || clientWidth_ != form_.ClientWidth || clientHeight_ != form_.ClientHeight) {
    client_->setFixedSize(form_.ClientWidth, form_.ClientHeight);
    if (form_.BorderStyle != tk::BorderStyle::Sizeable) {
      adjustSize();
      setFixedSize(sizeHint());
    } else {
      resize(sizeHint());
    }
    clientWidth_ = form_.ClientWidth;
    clientHeight_ = form_.ClientHeight;
  }
  // Centring runs only before the first placement, using the frame size so the title bar counts.
  // For example, a 1920 by 1040 screen at the origin with a 400 by 300 frame gives Left 760 and
  // Top 370.
  if (!placed_ && form_.Position == tk::FormPosition::ScreenCenter) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    form_.Left = screen.x() + (screen.width() - frameGeometry().width()) / 2;
    form_.Top = screen.y() + (screen.height() - frameGeometry().height()) / 2;
  }
  if (!placed_ || left_ != form_.Left || top_ != form_.Top) {
    move(form_.Left, form_.Top);
    left_ = form_.Left;
    top_ = form_.Top;
  }
  placed_ = true;
  SyncMenu();
  for (auto& v : views_) v->Sync();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: a close box click is the user's close of the form. A window without a
  // system menu has no close for the window manager to offer, so its request changes nothing.
  event->ignore();
  if (ManagerMayClose(form_)) platform_.Forward([this] { form_.UserClose(); });
}

void FormWindow::ReportFrame() {
  // Hidden windows report nothing. left_ and top_ are updated along with Left and Top, so the next
  // Sync does not move the window to where it already is.
  if (!isVisible()) return;
  const QRect frame = frameGeometry();
  form_.Left = left_ = frame.x();
  form_.Top = top_ = frame.y();
  form_.SetOuterSize(frame.width(), frame.height());
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  ReportFrame();
}

void FormWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ReportFrame();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ReportFrame();
}

}  // namespace qtfront
