#pragma once
// "Open Theme": the themes of a catalogue as a list with small pictures of them, the recent
// catalogues to choose from, and any other catalogue file.

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "explorer/BackgroundJob.h"
#include "themes/PictureState.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace explorerqt {

struct OpenedTheme {
  std::string catalogue;
  int position = 0;
  std::string name;
  picture::State state;
};

// The theme at `position` of `catalogue`, read as the window's "Load" reads it into its start
// state; nothing, with *error saying why, when the catalogue cannot be read or holds no
// theme there.
std::optional<OpenedTheme> ReadTheme(const std::string& catalogue, int position, std::string* error);
// The position of a theme given by name (the first of that name) or by its number from 1.
std::optional<int> FindTheme(const std::string& catalogue, const std::string& nameOrNumber, std::string* error);

class ThemeBrowser : public QDialog {
  Q_OBJECT
 public:
  // `catalogues`: the ones to offer, the first chosen.
  ThemeBrowser(const QStringList& catalogues, QWidget* parent = nullptr);
  ~ThemeBrowser() override;
  std::optional<OpenedTheme> Chosen() const { return chosen_; }

 private:
  void List(const QString& catalogue);
  void Browse();
  void Accept();

  QComboBox* catalogues_;
  QListWidget* themes_;
  QLabel* message_;
  QPushButton* open_;
  std::optional<OpenedTheme> chosen_;
  explorer::BackgroundJob thumbnails_;
  std::shared_ptr<int> generation_;  // which listing the thumbnails coming in belong to
};

}  // namespace explorerqt
