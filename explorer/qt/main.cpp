// Quadrivia Explorer, the live explorer: quadrivia-explorer [CATALOGUE [--theme NAME|N]].
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <ctime>

#include "engine/Random.h"
#include "explorer/qt/ExplorerWindow.h"
#include "explorer/qt/ThemeBrowser.h"

int main(int argc, char** argv) {
  // Pictures at the screen's own pixels, whatever its scale.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName("quadrivia-explorer");
  QApplication::setApplicationDisplayName("Quadrivia Explorer");
  QApplication::setApplicationVersion(QUADRIVIA_VERSION);
  QApplication::setOrganizationName("quadrivia");
  // Ties the window to the installed desktop entry (its icon and name in task bars).
  QGuiApplication::setDesktopFileName("quadrivia-explorer");
  QApplication::setWindowIcon(QIcon::fromTheme("quadrivia", QIcon(":/quadrivia.ico")));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Quadrivia Explorer: escape-time fractals of quadratic maps, explored live.\n"
      "Opens the start map, or a theme of a catalogue file (catalog.dat).");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("catalogue", "a catalogue file to open a theme of");
  const QCommandLineOption theme("theme", "the theme of that name (the first, if several have it), or the N-th theme of the "
                                          "catalogue, counted from 1 (default: the first)",
                                 "NAME|N");
  parser.addOption(theme);
  parser.process(app);
  if (parser.positionalArguments().size() > 1) {
    fprintf(stderr, "quadrivia-explorer: one catalogue at most\n");
    return 2;
  }
  if (parser.isSet(theme) && parser.positionalArguments().isEmpty()) {
    fprintf(stderr, "quadrivia-explorer: --theme wants a catalogue\n");
    return 2;
  }

  // The shared generator of "New", seeded from the clock as the window seeds it.
  engine::SharedRandom().Seed(static_cast<std::uint32_t>(std::time(nullptr)));

  explorerqt::ExplorerWindow window;
  window.show();
  if (!parser.positionalArguments().isEmpty()) {
    const std::string catalogue = parser.positionalArguments().front().toStdString();
    std::string error;
    std::optional<int> position = 0;
    if (parser.isSet(theme)) position = explorerqt::FindTheme(catalogue, parser.value(theme).toStdString(), &error);
    std::optional<explorerqt::OpenedTheme> opened;
    if (position) opened = explorerqt::ReadTheme(catalogue, *position, &error);
    if (opened)
      window.OpenTheme(*opened);
    else
      QMessageBox::warning(&window, "Quadrivia Explorer", QString::fromStdString(error));
  }
  return app.exec();
}
