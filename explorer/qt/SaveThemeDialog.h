#pragma once
// "Save as Theme": a name and the catalogue to add the picture to, checked as the window's
// catalogue checks a name.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace explorerqt {

class SaveThemeDialog : public QDialog {
  Q_OBJECT
 public:
  SaveThemeDialog(const QString& name, const QStringList& catalogues, QWidget* parent = nullptr);
  QString Name() const;
  QString Catalogue() const;

 private:
  void Check();
  void Browse();

  QLineEdit* name_;
  QComboBox* catalogue_;
  QLabel* problem_;
  QPushButton* save_ = nullptr;
};

}  // namespace explorerqt
