/*
 * Turns toolkit controls into Qt widgets and keeps each widget in step with its control. MakeView
 * picks a view class by the control's dynamic type. Each view connects its widget's user signals
 * to the control's User... methods through `forward`. ControlView::Sync pushes geometry, font,
 * enabled state, content and visibility into the widget, touching only what changed since the last
 * call. Images are painted straight from the canvas's buffer, and colour numbers keep red in the
 * low byte throughout.
 */
#include "frontend/qt/Views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <functional>

#include "frontend/qt/Fonts.h"
#include "toolkit/Controls.h"
#include "toolkit/Image.h"

namespace qtfront {

// The low byte is red, the next green and the third blue; a higher byte is ignored. For example,
// 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor ToQColor(tk::Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QImage CanvasImage(const tk::Canvas& c) {
  if (c.Width() <= 0 || c.Height() <= 0) return QImage();
  // The QImage wraps the canvas's buffer without owning it, so it is usable only while that buffer
  // stays alive and in place. Rows are four bytes a pixel with no padding.
  return QImage(reinterpret_cast<const uchar*>(c.Data()), c.Width(), c.Height(), c.Width() * 4,
                QImage::Format_RGBX8888);
}

namespace {

// A fingerprint of the font and colours, so that Sync restyles only when it changes. Each field is
// folded in by multiplying by 31. Bold and italic share one step as 1 and 2, so bold-only and
// italic-only differ. The background colour is part of the key, so a colour change alone also
// restyles.
std::uint64_t FontKey(const tk::Control& c) {
  std::uint64_t h = std::hash<std::string>{}(c.Font.Name);
  h = h * 31 + static_cast<std::uint64_t>(c.Font.Height);
  h = h * 31 + (c.Font.Bold ? 1 : 0) + (c.Font.Italic ? 2 : 0);
  h = h * 31 + c.Font.Color;
  return h * 31 + c.Color;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetColours(QWidget* w, const tk::Control& c, QPalette::ColorRole background, QPalette::ColorRole text) {
  // The active and inactive looks only: a disabled control keeps the style's greyed text.
  QPalette p = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, background, ToQColor(c.Color));
    p.setColor(g, text, ToQColor(c.Font.Color));
    // WindowText and ButtonText are set as well as `text`, because widgets that draw their caption
    // with either role must take the control's font colour.
    p.setColor(g, QPalette::WindowText, ToQColor(c.Font.Color));
    p.setColor(g, QPalette::ButtonText, ToQColor(c.Font.Color));
  }
  w->setPalette(p);
}

// A canvas shown without copying: a buffer of colour numbers is, byte for byte, RGBX8888.
class CanvasWidget : public QWidget {
 public:
  CanvasWidget(tk::Image& image, QWidget* parent) : QWidget(parent), image_(image) {
    setMouseTracking(true);
    // With this attribute Qt does not erase the widget before painting, which is why paintEvent
    // fills the whole rect itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
  }
  std::uint64_t shown = ~0ull;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const tk::Canvas& c = image_.Canvas;
    // The background goes first, so a non-stretched canvas smaller than the widget leaves the rest
    // in the window colour rather than stale pixels.
    p.fillRect(rect(), palette().window());
    const QImage img = CanvasImage(c);
    if (!img.isNull()) {
      if (image_.Stretch)
        p.drawImage(rect(), img);
      else
        p.drawImage(0, 0, img);
    }
    shown = c.Version();
  }

 private:
  tk::Image& image_;
};

class ImageView : public ControlView {
 public:
  ImageView(tk::Image& img, QWidget* parent) : ControlView(img, new CanvasWidget(img, parent)), img_(img) {}

 protected:
  void SyncContent() override {
    auto* w = static_cast<CanvasWidget*>(widget_);
    // update() only schedules a paint. The version check keeps an unchanged canvas from being
    // repainted on each sync.
    if (w->shown != img_.Canvas.Version()) w->update();
  }

 private:
  tk::Image& img_;
};

// An edit field whose flat look is a thin one-pixel frame, as a flat field on the Windows
// desktop has; the style's own frame is the sunken look.
class FieldEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // `sunken` turns on the style's frame and `thin` asks for the hand-drawn line. The margins
  // change only when `thin` flips, giving the text one pixel of room inside that line.
  void SetLook(bool sunken, bool thin) {
    setFrame(sunken);
    const int margin = thin ? 1 : 0;
    if (thin_ != thin) setTextMargins(margin, margin, margin, margin);
    thin_ = thin;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    if (!thin_) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Shadow));
    // Adjusting by -1 keeps the outline inside the widget, because drawRect with a one-pixel pen
    // reaches one pixel past the rect's right and bottom.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  bool thin_ = false;
};

class EditView : public ControlView {
 public:
  EditView(tk::Edit& e, QWidget* parent, const std::function<void(std::function<void()>)>& forward)
      : ControlView(e, new FieldEdit(parent)), edit_(e) {
    auto* w = static_cast<QLineEdit*>(widget_);
    // textEdited comes only from typing, not from the setText in SyncContent, so the model's own
    // text never returns as a user edit.
    QObject::connect(w, &QLineEdit::textEdited, w, [this, forward](const QString& t) {
      forward([this, t] { edit_.UserSetText(t.toStdString()); });
    });
  }

 protected:
  void SyncContent() override {
    auto* w = static_cast<QLineEdit*>(widget_);
    const QString t = Q(edit_.Text());
    if (w->text() != t) {  // an unchanged text is not set again, so the caret stays
      w->setText(t);
      if (!w->hasFocus()) w->setCursorPosition(0);  // show a long text from its start
    }
    w->setReadOnly(edit_.ReadOnly);
    static_cast<FieldEdit*>(w)->SetLook(edit_.Bordered && !edit_.Flat, edit_.Bordered && edit_.Flat);
    // A tab stop takes focus by tab and by click. Otherwise a read-only field takes no focus and
    // an editable one takes it only by click.
    w->setFocusPolicy(edit_.TabStop ? Qt::StrongFocus : (edit_.ReadOnly ? Qt::NoFocus : Qt::ClickFocus));
    SetColours(w, edit_, QPalette::Base, QPalette::Text);
  }

 private:
  tk::Edit& edit_;
};

class ButtonView : public ControlView {
 public:
  ButtonView(tk::Button& b, QWidget* parent, const std::function<void(std::function<void()>)>& forward)
      : ControlView(b, new QPushButton(parent)), button_(b) {
    auto* w = static_cast<QPushButton*>(widget_);
    QObject::connect(w, &QPushButton::clicked, w, [this, forward] { forward([this] { button_.UserClick(); }); });
  }

 protected:
  void SyncContent() override {
    auto* w = static_cast<QPushButton*>(widget_);
    if (w->text() != Q(button_.Caption)) w->setText(Q(button_.Caption));
    SetColours(w, button_, QPalette::Button, QPalette::ButtonText);
  }

 private:
  tk::Button& button_;
};

class LabelView : public ControlView {
 public:
  LabelView(tk::Label& l, QWidget* parent) : ControlView(l, new QLabel(parent)), label_(l) {}

 protected:
  void SyncContent() override {
    auto* w = static_cast<QLabel*>(widget_);
    if (w->text() != Q(label_.Caption)) w->setText(Q(label_.Caption));
    w->setWordWrap(label_.WordWrap);
    w->setTextFormat(Qt::PlainText);
    SetColours(w, label_, QPalette::Window, QPalette::WindowText);
  }

 private:
  tk::Label& label_;
};

class CheckBoxView : public ControlView {
 public:
  CheckBoxView(tk::CheckBox& c, QWidget* parent, const std::function<void(std::function<void()>)>& forward)
      : ControlView(c, new QCheckBox(parent)), box_(c) {
    auto* w = static_cast<QCheckBox*>(widget_);
    QObject::connect(w, &QCheckBox::clicked, w, [this, forward] { forward([this] { box_.UserClick(); }); });
  }

 protected:
  void SyncContent() override {
    auto* w = static_cast<QCheckBox*>(widget_);
    if (w->text() != Q(box_.Caption)) w->setText(Q(box_.Caption));
    if (w->isChecked() != box_.Checked()) w->setChecked(box_.Checked());
    SetColours(w, box_, QPalette::Window, QPalette::WindowText);
  }

 private:
  tk::CheckBox& box_;
};

// A group box as the layouts expect it: the etched frame line at the middle of the caption's
// height and the caption standing on it at the left, so that controls placed 16 pixels down
// lie inside the frame, clear of its line.
class CaptionedFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics metrics(font());
    // The frame's top edge runs through the middle of the caption: with a 14-pixel font it sits at
    // y = 7.
    const int line = metrics.height() / 2;
    // Pulling in the right and bottom by 2 leaves room for the light copy drawn one pixel lower
    // and to the right, which gives the etched look.
    const QRect frame = rect().adjusted(0, line, -2, -2);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.translated(1, 1));
    if (title().isEmpty()) return;
    const int captionLeft = 8;
    // The caption box starts 8 pixels in and is 4 pixels wider than the text, 2 on each side once
    // centred. Filling it with the window colour hides the frame line behind the text.
    const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    p.fillRect(caption, palette().window());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
  }
};

class GroupBoxView : public ControlView {
 public:
  GroupBoxView(tk::GroupBox& g, QWidget* parent) : ControlView(g, new CaptionedFrame(parent)), group_(g) {}

 protected:
  void SyncContent() override {
    auto* w = static_cast<QGroupBox*>(widget_);
    if (w->title() != Q(group_.Caption)) w->setTitle(Q(group_.Caption));
    SetColours(w, group_, QPalette::Window, QPalette::WindowText);
  }

 private:
  tk::GroupBox& group_;
};

class PanelView : public ControlView {
 public:
  PanelView(tk::Panel& p, QWidget* parent) : ControlView(p, new QFrame(parent)), panel_(p) {
    static_cast<QFrame*>(widget_)->setFrameStyle(QFrame::Box | QFrame::Plain);
  }

 protected:
  void SyncContent() override { SetColours(widget_, panel_, QPalette::Window, QPalette::WindowText); }

 private:
  tk::Panel& panel_;
};

class RadioGroupView : public ControlView {
 public:
  RadioGroupView(tk::RadioGroup& r, QWidget* parent, const std::function<void(std::function<void()>)>& forward)
      : ControlView(r, new CaptionedFrame(parent)), group_(r), forward_(forward) {}

 protected:
  void SyncContent() override {
    auto* w = static_cast<QGroupBox*>(widget_);
    if (w->title() != Q(group_.Caption)) w->setTitle(Q(group_.Caption));
    SetColours(w, group_, QPalette::Window, QPalette::WindowText);
    // Buttons are rebuilt only when the item count changes. With the same count, texts and checks
    // are updated in place.
    if (buttons_.size() != group_.Items.size()) Rebuild();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i]->text() != Q(group_.Items[i])) buttons_[i]->setText(Q(group_.Items[i]));
      const bool on = static_cast<int>(i) == group_.ItemIndex();
      if (buttons_[i]->isChecked() != on) buttons_[i]->setChecked(on);
      // Each button takes the frame's font and palette, so a restyle of the group reaches its
      // buttons at the next sync.
      buttons_[i]->setFont(w->font());
      buttons_[i]->setPalette(w->palette());
    }
    // With no item chosen, no button may stay checked.
    if (group_.ItemIndex() < 0 && exclusive_) {
      // An exclusive QButtonGroup will not let its checked button be unchecked, so exclusivity is
      // lifted while clearing and then restored.
      exclusive_->setExclusive(false);
      for (auto* b : buttons_) b->setChecked(false);
      exclusive_->setExclusive(true);
    }
  }

 private:
  // Lays out buttons column by column inside the frame: 16 pixels from the top to clear the
  // caption, 4 from the bottom and 8 at each side. With 5 items in 2 columns, rows = 3 and item 4
  // sits in column 1, row 1. A 200 by 100 group gives columns 92 wide and rows (100 - 20) / 3 = 26
  // high.
  void Rebuild() {
    for (auto* b : buttons_) delete b;
    buttons_.clear();
    delete exclusive_;
    exclusive_ = new QButtonGroup(widget_);
    const int n = static_cast<int>(group_.Items.size());
    const int columns = group_.Columns > 0 ? group_.Columns : 1;
    // Rows round up so every item gets a cell. With no items, rows is 0 and the loop never divides
    // by it.
    const int rows = (n + columns - 1) / columns;
    const int top = 16, bottom = 4, side = 8;
    const int colWidth = (group_.Width - 2 * side) / columns;
    const int rowHeight = rows ? (group_.Height - top - bottom) / rows : 0;
    for (int i = 0; i < n; ++i) {
      auto* b = new QRadioButton(widget_);
      b->setGeometry(side + (i / rows) * colWidth, top + (i % rows) * rowHeight, colWidth, rowHeight);
      exclusive_->addButton(b, i);
      QObject::connect(b, &QRadioButton::clicked, b, [this, i] { forward_([this, i] { group_.UserSelect(i); }); });
      b->show();
      buttons_.push_back(b);
    }
  }
  tk::RadioGroup& group_;
  std::function<void(std::function<void()>)> forward_;
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* exclusive_ = nullptr;
};

class TrackBarView : public ControlView {
 public:
  TrackBarView(tk::TrackBar& t, QWidget* parent, const std::function<void(std::function<void()>)>& forward)
      : ControlView(t, new QSlider(Qt::Horizontal, parent)), bar_(t) {
    auto* w = static_cast<QSlider*>(widget_);
    w->setTickPosition(QSlider::TicksBelow);
    // valueChanged also fires for setRange and setValue, but SyncContent runs with the widget's
    // signals blocked, so only the user's moves are forwarded.
    QObject::connect(w, &QSlider::valueChanged, w, [this, forward](int v) {
      forward([this, v] { bar_.UserMove(v); });
    });
  }

 protected:
  void SyncContent() override {
    auto* w = static_cast<QSlider*>(widget_);
    // The range is set before the value, so the new position is not clamped to the old range.
    if (w->minimum() != bar_.Min || w->maximum() != bar_.Max) w->setRange(bar_.Min, bar_.Max);
    w->setSingleStep(bar_.LineSize);
    w->setPageStep(bar_.PageSize);
    w->setTickInterval(bar_.Frequency);
    if (w->value() != bar_.Position()) w->setValue(bar_.Position());
  }

 private:
  tk::TrackBar& bar_;
};

class ListBoxView : public ControlView {
 public:
  ListBoxView(tk::ListBox& l, QWidget* parent) : ControlView(l, new QListWidget(parent)), list_(l) {
    auto* w = static_cast<QListWidget*>(widget_);
    w->setFrameShape(QFrame::NoFrame);
    w->setSelectionMode(QAbstractItemView::NoSelection);
    w->setFocusPolicy(Qt::NoFocus);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

 protected:
  void SyncContent() override {
    auto* w = static_cast<QListWidget*>(widget_);
    SetColours(w, list_, QPalette::Base, QPalette::Text);
    // The list is refilled only when the count differs. Otherwise each text is set in place, so a
    // changed text still shows.
    if (static_cast<std::size_t>(w->count()) != list_.Items.size()) {
      w->clear();
      for (const auto& s : list_.Items) w->addItem(Q(s));
    }
    for (int i = 0; i < w->count(); ++i) {
      w->item(i)->setText(Q(list_.Items[i]));
      w->item(i)->setSizeHint(QSize(list_.Width, list_.ItemHeight));
    }
  }

 private:
  tk::ListBox& list_;
};

class ComboBoxView : public ControlView {
 public:
  ComboBoxView(tk::ComboBox& c, QWidget* parent, const std::function<void(std::function<void()>)>& forward)
      : ControlView(c, new QComboBox(parent)), combo_(c) {
    auto* w = static_cast<QComboBox*>(widget_);
    w->setEditable(true);
    w->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only on a user's choice, so the setCurrentIndex in SyncContent is not sent
    // back.
    QObject::connect(w, QOverload<int>::of(&QComboBox::activated), w,
                     [this, forward](int i) { forward([this, i] { combo_.UserSelect(i); }); });
    // This signal comes from the line edit, which the QSignalBlocker in Sync does not cover.
    // setEditText does not emit textEdited, so model updates still do not come back.
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [this, forward](const QString& t) {
      forward([this, t] { combo_.UserSetText(t.toStdString()); });
    });
  }

 protected:
  void SyncContent() override {
    auto* w = static_cast<QComboBox*>(widget_);
    SetColours(w, combo_, QPalette::Base, QPalette::Text);
    bool same = static_cast<std::size_t>(w->count()) == combo_.Items.size();
    // The list is refilled when any text differs, not only the count. The index and text are set
    // again just after, so a refill does not leave them behind.
    for (int i = 0; same && i < w->count(); ++i) same = w->itemText(i) == Q(combo_.Items[i]);
    if (!same) {
      w->clear();
      for (const auto& s : combo_.Items) w->addItem(Q(s));
    }
    if (w->currentIndex() != combo_.ItemIndex()) w->setCurrentIndex(combo_.ItemIndex());
    // The edit text is set after the index, because choosing an index puts that item's text in the
    // field; the model's Text wins.
    if (w->currentText() != Q(combo_.Text())) w->setEditText(Q(combo_.Text()));
  }

 private:
  tk::ComboBox& combo_;
};

}  // namespace

void ControlView::Sync() {
  // Signals stay blocked for the whole sync, so changes made here are not reported as user
  // actions.
  const QSignalBlocker block(widget_);
  // first_ forces every property on the first call. Later calls set only what differs from the
  // values cached here.
  if (first_ || left_ != control_.Left || top_ != control_.Top || width_ != control_.Width ||
      height_ != control_.Height) {
    widget_->setGeometry(control_.Left, control_.Top, control_.Width, control_.Height);
    left_ = control_.Left, top_ = control_.Top, width_ = control_.Width, height_ = control_.Height;
  }
  const std::uint64_t key = FontKey(control_);
  const bool restyle = first_ || key != fontKey_;
  if (restyle) {
    widget_->setFont(StandInFont(control_.Font));
    // Auto-fill makes the widget paint its palette's window colour, which SetColours supplies.
    widget_->setAutoFillBackground(true);
    fontKey_ = key;
  }
  if (first_ || enabled_ != control_.Enabled) widget_->setEnabled(enabled_ = control_.Enabled);
  SyncContent();
  // Visibility is applied last, so a widget first appears with its geometry, font and content
  // already set.
  if (first_ || visible_ != control_.Visible) widget_->setVisible(visible_ = control_.Visible);
  first_ = false;
}

std::unique_ptr<ControlView> MakeView(tk::Control& c, QWidget* parent,
                                      const std::function<void(std::function<void()>)>& forward) {
  // The first matching type wins, so a class derived from another listed class must be tested
  // before its base.
  if (auto* x = dynamic_cast<tk::Image*>(&c)) return std::make_unique<ImageView>(*x, parent);
  if (auto* x = dynamic_cast<tk::Edit*>(&c)) return std::make_unique<EditView>(*x, parent, forward);
  if (auto* x = dynamic_cast<tk::Button*>(&c)) return std::make_unique<ButtonView>(*x, parent, forward);
  if (auto* x = dynamic_cast<tk::Label*>(&c)) return std::make_unique<LabelView>(*x, parent);
  if (auto* x = dynamic_cast<tk::CheckBox*>(&c)) return std::make_unique<CheckBoxView>(*x, parent, forward);
  if (auto* x = dynamic_cast<tk::RadioGroup*>(&c)) return std::make_unique<RadioGroupView>(*x, parent, forward);
  if (auto* x = dynamic_cast<tk::GroupBox*>(&c)) return std::make_unique<GroupBoxView>(*x, parent);
  if (auto* x = dynamic_cast<tk::Panel*>(&c)) return std::make_unique<PanelView>(*x, parent);
  if (auto* x = dynamic_cast<tk::TrackBar*>(&c)) return std::make_unique<TrackBarView>(*x, parent, forward);
  if (auto* x = dynamic_cast<tk::ListBox*>(&c)) return std::make_unique<ListBoxView>(*x, parent);
  if (auto* x = dynamic_cast<tk::ComboBox*>(&c)) return std::make_unique<ComboBoxView>(*x, parent, forward);
  // Any other control gets a plain widget that follows only its geometry, font, enabled state and
  // visibility.
  return std::make_unique<ControlView>(c, new QWidget(parent));
}

}  // namespace qtfront
