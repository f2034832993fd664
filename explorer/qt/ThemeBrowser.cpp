/*
 * Lists the themes of a catalogue file with thumbnails, reads the chosen one into a picture state,
 * and provides ReadTheme and FindTheme, which main also calls. Changing the catalogue box calls
 * List, which fills the list at once with black placeholders. It then starts a background job that
 * renders each theme in turn and hands each frame to the GUI thread through a queued call. A fresh
 * generation_ pointer for each listing lets late frames from an older listing be dropped. Accept
 * reads the current row again from the file and closes only on success, leaving the result in
 * chosen_.
 */
#include "explorer/qt/ThemeBrowser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "explorer/FrameRenderer.h"
#include "themes/Catalog.h"

namespace explorerqt {

namespace {

constexpr int ThumbWidth = 128;
constexpr int ThumbHeight = 96;

// Only the catalogue path is filled in; the other fields keep their defaults.
catalog::CatalogFiles FilesOf(const std::string& path) {
  catalog::CatalogFiles files;
  files.Catalogue = path;
  return files;
}

std::string CannotRead(const std::string& path) {
  return "Cannot read the catalogue " + path + ": it is missing, unreadable or not a catalogue file.";
}

}  // namespace

// The names are listed first, both to check that the catalogue reads and to bound position.
// Position 3 in a two-theme catalogue reports theme 4 missing, because the message counts from 1.
// The record is then begun from the start state and read at that position.
std::optional<OpenedTheme> ReadTheme(const std::string& catalogue, int position, std::string* error) {
  const auto names = catalog::ListNames(FilesOf(catalogue));
  if (!names) {
    if (error) *error = CannotRead(catalogue);
    return std::nullopt;
  }
  if (position < 0 || position >= static_cast<int>(names->size())) {
    if (error) *error = "The catalogue " + catalogue + " holds no theme " + std::to_string(position + 1) + ".";
    return std::nullopt;
  }
  catalog::ThemeRecord record = picture::StartRecord();
  if (!catalog::ReadThrough(position, record, FilesOf(catalogue))) {
    if (error) *error = CannotRead(catalogue);
    return std::nullopt;
  }
  return OpenedTheme{catalogue, position, (*names)[position], picture::Loaded(record)};
}

std::optional<int> FindTheme(const std::string& catalogue, const std::string& nameOrNumber, std::string* error) {
  const auto names = catalog::ListNames(FilesOf(catalogue));
  if (!names) {
    if (error) *error = CannotRead(catalogue);
    return std::nullopt;
  }
  // An exact name match is tried before the text is read as a number, so a theme named "2" is
  // found by its name even when another theme is second.
  for (std::size_t i = 0; i < names->size(); ++i)
    if ((*names)[i] == nameOrNumber) return static_cast<int>(i);
  bool digits = !nameOrNumber.empty();
  for (char c : nameOrNumber) digits = digits && c >= '0' && c <= '9';
  // Fewer than nine digits keeps stoi within int. With "3" and five themes the result is index 2,
  // while "0" or "6" fall through to the error.
  if (digits && nameOrNumber.size() < 9) {
    const int n = std::stoi(nameOrNumber);
    if (n >= 1 && n <= static_cast<int>(names->size())) return n - 1;
  }
  if (error) *error = "The catalogue " + catalogue + " holds no theme called " + nameOrNumber + ".";
  return std::nullopt;
}

ThemeBrowser::ThemeBrowser(const QStringList& catalogues, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Open Theme"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(tr("&Catalogue:"), this);
  catalogues_ = new QComboBox(this);
  catalogues_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  catalogues_->setMinimumContentsLength(30);
  label->setBuddy(catalogues_);
  for (const QString& c : catalogues) catalogues_->addItem(c);
  auto* browse = new QPushButton(tr("&Browse..."), this);
  top->addWidget(label);
  top->addWidget(catalogues_, 1);
  top->addWidget(browse);
  layout->addLayout(top);

  themes_ = new QListWidget(this);
  themes_->setViewMode(QListView::IconMode);
  themes_->setIconSize(QSize(ThumbWidth, ThumbHeight));
  // Each cell adds 24 pixels across and 36 down to the thumbnail. The minimum size fits five
  // columns and three rows of such cells plus margins: 5*152+30 by 3*132+10, i.e. 790 by 406
  // pixels.
  themes_->setGridSize(QSize(ThumbWidth + 24, ThumbHeight + 36));
  themes_->setResizeMode(QListView::Adjust);
  themes_->setMovement(QListView::Static);
  themes_->setUniformItemSizes(true);
  themes_->setMinimumSize(5 * (ThumbWidth + 24) + 30, 3 * (ThumbHeight + 36) + 10);
  themes_->setAccessibleName(tr("Themes"));
  layout->addWidget(themes_, 1);
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  layout->addWidget(message_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
  open_ = buttons->button(QDialogButtonBox::Open);
  // Stays disabled until a row becomes current.
  open_->setEnabled(false);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &ThemeBrowser::Accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &ThemeBrowser::Browse);
  connect(catalogues_, &QComboBox::currentTextChanged, this, &ThemeBrowser::List);
  connect(themes_, &QListWidget::itemActivated, this, &ThemeBrowser::Accept);
  // A row of -1 means no current item, which disables Open again.
  connect(themes_, &QListWidget::currentRowChanged, this, [this](int row) { open_->setEnabled(row >= 0); });
  // The first catalogue has to be listed directly: the combo's change signal was connected only
  // after the items were added.
  if (!catalogues.isEmpty()) List(catalogues.front());
  themes_->setFocus();
}

// Waits for the thumbnail job before the list and this object, which its task captures, are
// destroyed.
ThemeBrowser::~ThemeBrowser() { thumbnails_.Wait(true); }

void ThemeBrowser::List(const QString& catalogue) {
  // The previous job is waited for before the list is cleared. A new generation_ replaces the old
  // one, so queued icon calls from the older listing find their weak pointer expired.
  thumbnails_.Wait(true);
  generation_ = std::make_shared<int>(0);
  themes_->clear();
  message_->clear();
  const std::string path = catalogue.toStdString();
  const auto names = catalog::ListNames(FilesOf(path));
  if (!names) {
    message_->setText(QString::fromStdString(CannotRead(path)));
    return;
  }
  if (names->empty()) message_->setText(tr("%1 holds no themes yet.").arg(catalogue));
  // Every item starts with a black placeholder at thumbnail size, so the grid is laid out before
  // any picture is ready.
  QPixmap blank(ThumbWidth, ThumbHeight);
  blank.fill(Qt::black);
  for (const std::string& name : *names) themes_->addItem(new QListWidgetItem(QIcon(blank), QString::fromStdString(name)));
  if (!names->empty()) themes_->setCurrentRow(0);

  // The small pictures, one after the other, off the user's thread.
  const std::weak_ptr<int> listing = generation_;
  const int count = static_cast<int>(names->size());
  // The task holds its own copy of the path and reads each theme afresh. It ends at the first
  // theme that fails to read or render, or once stop is set. The render's callback returns false
  // after stop, so a long render can end early.
  thumbnails_.Start([this, path, count, listing](const std::atomic<bool>& stop) {
    for (int i = 0; i < count && !stop; ++i) {
      std::string error;
      const auto theme = ReadTheme(path, i, &error);
      if (!theme) return;
      auto frame = explorer::MakeFrame(theme->state, ThumbWidth, ThumbHeight, 0, [&stop](double) { return !stop; });
      if (!frame) return;
      auto shared = std::make_shared<explorer::Frame>(std::move(*frame));
      QMetaObject::invokeMethod(
          this,
          [this, i, shared, listing] {
            // Runs on the GUI thread. An expired listing, or a row beyond the current count, means
            // the list has been refilled since, so the frame is dropped.
            if (listing.expired() || i >= themes_->count()) return;
            // The image wraps the frame's bytes without copying, at four bytes per pixel. copy()
            // gives the pixmap its own data, since the shared frame goes once this call's captures
            // do.
            const QImage image(reinterpret_cast<const uchar*>(shared->pixels.data()), shared->pixelWidth,
                               shared->pixelHeight, shared->pixelWidth * 4, QImage::Format_RGBA8888);
            themes_->item(i)->setIcon(QIcon(QPixmap::fromImage(image.copy())));
          },
          Qt::QueuedConnection);
    }
  });
}

void ThemeBrowser::Browse() {
  // With an empty entry the dialog opens in its default folder.
  const QString start = catalogues_->currentText().isEmpty() ? QString() : QFileInfo(catalogues_->currentText()).path();
  const QString file = QFileDialog::getOpenFileName(this, tr("Open Catalogue"), start,
                                                    tr("Catalogues (*.dat);;All files (*)"));
  if (file.isEmpty()) return;
  // A file already in the box is selected again rather than listed twice, and a new one goes to
  // the top; a change of current text then calls List.
  const int known = catalogues_->findText(file);
  if (known >= 0) {
    catalogues_->setCurrentIndex(known);
  } else {
    catalogues_->insertItem(0, file);
    catalogues_->setCurrentIndex(0);
  }
}

void ThemeBrowser::Accept() {
  const int row = themes_->currentRow();
  if (row < 0) return;
  std::string error;
  // The theme is read again from the file at this moment. A failure leaves the dialog open with
  // the reason shown in the message line.
  chosen_ = ReadTheme(catalogues_->currentText().toStdString(), row, &error);
  if (!chosen_) {
    message_->setText(QString::fromStdString(error));
    return;
  }
  accept();
}

}  // namespace explorerqt
