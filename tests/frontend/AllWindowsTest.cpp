// All the program's windows as real Qt widgets, offscreen. Every text of every window fits its
// control whole, measured with the fonts the program really loads: the captions and start texts,
// the number texts the program writes into the fields (a coefficient anywhere in [-100, 100],
// the scale and the step the sliders and the animation reach) and the counts. Longer texts (the
// general float text of "New", typed text) show their start, as a field shows any text too long
// for it.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <cmath>
#include <functional>
#include <vector>

#include "app/Korvel.h"
#include "coef/Coef.h"
#include "engine/NumberText.h"
#include "frontend/FrontendFixture.h"
#include "frontend/qt/Fonts.h"
#include "full/Full.h"
#include "themes/Themes.h"
#include "toolkit/Controls.h"

namespace {

std::vector<tk::Form*> Forms() { return {MainForm, FormKorvel, FullForm, FormThemes, FormCoef}; }

void EachControl(tk::Control& parent, const std::function<void(tk::Control&)>& f) {
  for (tk::Control* c : parent.Children()) {
    f(*c);
    EachControl(*c, f);
  }
}

double Width(const QWidget* w, const QString& text) {
  return QFontMetricsF(w->font()).horizontalAdvance(text);
}
double LineHeight(const QWidget* w) {
  const QFontMetricsF m(w->font());
  return m.ascent() + m.descent();
}

// Where a line edit shows its text: inside its frame and text margins, less the two pixels
// QLineEdit keeps clear on either side of the text.
QSizeF TextArea(const QLineEdit* w) {
  const int frame = w->hasFrame() ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) : 0;
  const QMargins m = w->textMargins();
  constexpr int LineEditMargin = 2;
  return QSizeF(w->width() - 2 * frame - m.left() - m.right() - 2 * LineEditMargin,
                w->height() - 2 * frame - m.top() - m.bottom());
}

struct AllWindows : Frontend {
  void SetUp() override {
    Frontend::SetUp();
    // Every window's widgets, made and brought up to date, without running a modal showing.
    for (tk::Form* f : Forms()) platform->FormShown(*f);
  }
  void ExpectFits(tk::Edit* edit, const std::string& text) {
    auto* w = Widget<QLineEdit>(edit);
    ASSERT_TRUE(w) << edit->Name;
    const QSizeF area = TextArea(w);
    EXPECT_LE(Width(w, QString::fromStdString(text)), area.width())
        << edit->Name << " cannot show \"" << text << "\" whole";
    EXPECT_LE(LineHeight(w), area.height()) << edit->Name << " cuts its text's height";
  }
};

TEST_F(AllWindows, EveryFontIsItsStandInReallyLoaded) {
  const QStringList families = qtfront::StandInFamilies();
  EXPECT_TRUE(families.contains("Liberation Sans Narrow"));
  EXPECT_TRUE(families.contains("Comic Neue"));
  for (tk::Form* form : Forms())
    EachControl(*form, [&](tk::Control& c) {
      QWidget* w = platform->WidgetOf(c);
      ASSERT_TRUE(w) << c.Name;
      EXPECT_TRUE(families.contains(w->font().family())) << c.Name << " asks for " << c.Font.Name;
      EXPECT_EQ(QFontInfo(w->font()).family(), w->font().family()) << c.Name << ": the face is not installed";
    });
}

TEST_F(AllWindows, EveryCaptionAndStartTextFits) {
  int checked = 0;
  for (tk::Form* form : Forms())
    EachControl(*form, [&](tk::Control& c) {
      QWidget* w = platform->WidgetOf(c);
      if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap()) {
          const QRectF used = QFontMetricsF(w->font()).boundingRect(QRectF(0, 0, w->width(), 1000),
                                                                    Qt::TextWordWrap, label->text());
          EXPECT_LE(used.height(), w->height()) << c.Name;
          EXPECT_LE(used.width(), w->width()) << c.Name;
        } else {
          EXPECT_LE(Width(w, label->text()), w->width()) << c.Name << ": " << label->text().toStdString();
          EXPECT_LE(LineHeight(w), w->height()) << c.Name;
        }
        ++checked;
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        // A caption keeps clear of the button's edge by its frame and two pixels more.
        const int edge = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 2;
        EXPECT_LE(Width(w, button->text()), w->width() - 2 * edge) << c.Name;
        EXPECT_LE(LineHeight(w), w->height() - 2 * edge) << c.Name;
        ++checked;
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        const QStyle* s = w->style();
        const int indicator = s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                              s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        EXPECT_LE(indicator + Width(w, box->text()), w->width()) << c.Name;
        ++checked;
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        // The caption stands on the frame line 8 pixels in, with 2 pixels of room either side.
        EXPECT_LE(8 + 4 + Width(w, group->title()), w->width()) << c.Name;
        for (auto* radio : w->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
          const QStyle* s = radio->style();
          const int indicator = s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                                s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
          EXPECT_LE(indicator + Width(radio, radio->text()), radio->width())
              << c.Name << " " << radio->text().toStdString();
          EXPECT_LE(LineHeight(radio), radio->height()) << c.Name;
        }
        ++checked;
      } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
          EXPECT_LE(Width(w, list->item(i)->text()) + 6, w->width()) << c.Name << " line " << i;
        EXPECT_LE(LineHeight(w), static_cast<tk::ListBox&>(c).ItemHeight) << c.Name;
        ++checked;
      } else if (auto* edit = dynamic_cast<tk::Edit*>(&c)) {
        // The designer's name that the first picture replaces shows its start until then.
        if (edit != MainForm->EditQuantity) ExpectFits(edit, edit->Text());
        ++checked;
      }
    });
  EXPECT_GT(checked, 40);
}

TEST_F(AllWindows, TheNumberTextsAndCountsTheProgramWritesFit) {
  const int p = MainForm->Precision;
  auto text = [p](float v) { return engine::NumberToText(v, p); };
  // A coefficient anywhere in [-100, 100]: the longest texts have the most characters.
  for (float v : {-100.0f, 100.0f, -99.999999f, -10.0f, -1.0f, -0.0000001f, -1.799999f, 3.599999f})
    for (tk::Edit* e : FormCoef->CoefEdit) ExpectFits(e, text(v));
  // The scale: the slider's 0 to 9, the animation's turning points (up to 10 / 0.9) and 1e-6.
  for (float v : {9.9f, 9.0f, 10.0f, 11.0f, 10.0f / 0.9f, 0.000001f, 0.14815f, 0.0f})
    ExpectFits(MainForm->Edit3, text(v));
  // The step: the slider's magnitudes from 0.1 down to 0.0000025895, with either sign.
  for (float v : {0.1f, -0.1f, 0.0000025895f, -0.0000025895f, -0.05f, -0.099999f})
    ExpectFits(MainForm->Edit1, text(v));
  // Counts: escape counts and colour counts up to the iteration limit's 999.
  for (tk::Edit* e : {MainForm->EditQuantity, MainForm->Edit4, MainForm->EditIter})
    for (const char* count : {"0", "5", "27", "999"}) ExpectFits(e, count);
  ExpectFits(MainForm->E_LimColors, "3");
}

// The window manager cannot close a window that has no close box: the splash and the panel
// stay; the main window's close box is the user's close.
TEST_F(AllWindows, OnlyWindowsWithACloseBoxTakeTheManagersClose) {
  FormKorvel->Visible = true;
  FormCoef->Visible = true;
  for (tk::Form* f : {static_cast<tk::Form*>(FormKorvel), static_cast<tk::Form*>(FormCoef)}) {
    QCloseEvent close;
    QApplication::sendEvent(platform->WindowOf(*f), &close);
    EXPECT_TRUE(f->Visible) << f->Name;
  }
  bool closed = false;
  FormThemes->Visible = true;
  FormThemes->OnClose = [&](tk::Control*) { closed = true; };
  QCloseEvent close;
  QApplication::sendEvent(platform->WindowOf(*FormThemes), &close);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(FormThemes->Visible);
}

// The save dialog lists the filter texts as they stand and shows the picture being saved.
TEST_F(AllWindows, TheSaveDialogShowsItsFiltersAndThePicture) {
  tk::Canvas picture(160, 120);
  picture.Fill(0x0000FF);
  FullForm->SavePictureDialog1.Picture = &picture;
  QStringList filters;
  bool previewed = false;
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
      for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
    for (auto* label : dialog->findChildren<QLabel*>())
      if (!label->pixmap().isNull() && label->pixmap().toImage().pixelColor(80, 30) == QColor(255, 0, 0))
        previewed = true;
    dialog->reject();
  });
  EXPECT_FALSE(platform->ExecuteSaveDialog(FullForm->SavePictureDialog1));
  FullForm->SavePictureDialog1.Picture = nullptr;
  EXPECT_EQ(filters, QStringList({"All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                                  "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}));
  EXPECT_TRUE(previewed);
}

}  // namespace
