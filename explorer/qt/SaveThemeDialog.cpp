/*
 * Asks for a theme name and the catalogue file to add it to, and keeps Save disabled while either
 * entry has a problem. The constructor builds the form, connects both editors' change signals to
 * Check, and runs Check once so the starting state shows before any edit. Check needs save_, so
 * that call comes only after the button box exists. Browse only writes the chosen path into the
 * editable catalogue box, whose change signal then runs Check again. Callers read Name and
 * Catalogue once the dialog is accepted.
 */
#include "explorer/qt/SaveThemeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "themes/Catalog.h"

namespace explorerqt {

SaveThemeDialog::SaveThemeDialog(const QString& name, const QStringList& catalogues, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Save as Theme"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(name, this);
  // The editor cannot hold more characters than the catalogue's name limit, cast to the int Qt
  // expects.
  name_->setMaxLength(static_cast<int>(catalog::MaxNameLength));
  form->addRow(tr("&Name:"), name_);
  auto* where = new QHBoxLayout;
  catalogue_ = new QComboBox(this);
  // Editable, so a path that is not in the list can be typed as well as picked.
  catalogue_->setEditable(true);
  catalogue_->addItems(catalogues);
  catalogue_->setMinimumContentsLength(36);
  auto* browse = new QPushButton(tr("&Browse..."), this);
  where->addWidget(catalogue_, 1);
  where->addWidget(browse);
  // A label before a row of several widgets needs its buddy named, or it shows its '&'.
  auto* whereLabel = new QLabel(tr("&Catalogue:"), this);
  whereLabel->setBuddy(catalogue_);
  form->addRow(whereLabel, where);
  layout->addLayout(form);
  problem_ = new QLabel(this);
  problem_->setWordWrap(true);
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &SaveThemeDialog::Browse);
  connect(name_, &QLineEdit::textChanged, this, &SaveThemeDialog::Check);
  connect(catalogue_, &QComboBox::currentTextChanged, this, &SaveThemeDialog::Check);
  // Fetched before the first Check, which enables or disables it.
  save_ = buttons->button(QDialogButtonBox::Save);
  Check();
  name_->selectAll();
  name_->setFocus();
}

QString SaveThemeDialog::Name() const { return name_->text(); }
QString SaveThemeDialog::Catalogue() const { return catalogue_->currentText(); }

// The tests run in order: the catalogue's own name rules, then reserved names, then an empty
// catalogue. The first problem found is shown and disables Save, and an empty message enables it.
// For example, an acceptable name with an empty catalogue box shows the choose-a-catalogue
// message.
void SaveThemeDialog::Check() {
  // The names the catalogue's readers can carry back, as the window's catalogue allows them.
  const std::string name = Name().toStdString();
  QString problem;
  if (const auto p = catalog::NameProblem(name)) {
    problem = QString::fromStdString(*p);
  } else if (catalog::IsReservedName(name)) {
    problem = tr("\"%1\" is the name of no theme; choose another.").arg(Name());
  } else if (Catalogue().isEmpty()) {
    problem = tr("Choose the catalogue to add the theme to.");
  }
  problem_->setText(problem);
  save_->setEnabled(problem.isEmpty());
}

void SaveThemeDialog::Browse() {
  // Starts in the folder of the current entry. Overwrite confirmation is off because the chosen
  // file is one to add to, so picking an existing file asks nothing.
  const QString file = QFileDialog::getSaveFileName(this, tr("Catalogue to Add To"), QFileInfo(Catalogue()).path(),
                                                    tr("Catalogues (*.dat);;All files (*)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  // A cancelled dialog returns an empty string and leaves the entry as it was.
  if (!file.isEmpty()) catalogue_->setCurrentText(file);
}

}  // namespace explorerqt
