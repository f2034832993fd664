// Quadrivia Explorer, the live explorer.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/Random.h"
#include "explorer/qt/ExplorerWindow.h"
#include "explorer/qt/ThemeBrowser.h"

namespace {

// Printed as it stands for -h and --help, before any application object exists.
const char* HelpText() {
  return R"(Usage: quadrivia-explorer [CATALOGUE [--theme NAME|N]]

Quadrivia Explorer: escape-time fractals of quadratic maps, explored live at the window's
size with the same exact pictures as Quadrivia and quadrivia-render. It opens the start
map, or a theme of a catalogue file (catalog.dat, as the window program keeps it).

  CATALOGUE             a catalogue file to open a theme of (default: the start map)
  --theme NAME|N        the theme of that name (the first, if several have it), or the
                        N-th theme of the catalogue, counted from 1 (default: the first)
  -h, --help            show this text and stop
  --version             show the version and stop

In the window: the wheel zooms about the pointer, a drag moves the picture, a right drag
draws a box to zoom into, a double click recentres, + and - zoom, the arrows move, Home
goes back to the theme's view, Space plays the animation, Ctrl+Z and Ctrl+Shift+Z undo
and redo, F11 fills the screen. Settings are kept in $XDG_CONFIG_HOME/quadrivia/explorer.ini.
)";
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version without a display.
  for (int i = 1; i < argc; ++i) {
    // These are scanned before QApplication is built, so they work without a display. Arguments
    // are taken in order and the first match decides, so "--version --help" prints the version.
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(HelpText(), stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("quadrivia-explorer %s\n", QUADRIVIA_VERSION);
      return 0;
    }
  }
  // Pictures at the screen's own pixels, whatever its scale.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName("quadrivia-explorer");
  QApplication::setApplicationDisplayName("Quadrivia Explorer");
  QApplication::setApplicationVersion(QUADRIVIA_VERSION);
  QApplication::setOrganizationName("quadrivia");
  // Ties the window to the installed desktop entry (its icon and name in task bars).
  QGuiApplication::setDesktopFileName("quadrivia-explorer");
  // The window program's icon, at the icon theme's sizes.
  QIcon icon;
  // Each size is registered with its own file, so Qt can pick the closest one for each use.
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QString(":/icons/quadrivia-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);

  QCommandLineParser parser;
  parser.addPositionalArgument("catalogue", "a catalogue file");
  const QCommandLineOption theme("theme", "a theme", "NAME|N");
  parser.addOption(theme);
  // parse rather than process: a bad option ends with exit code 2 and the parser's message. Help
  // and version are handled above, so they are not declared to the parser.
  if (!parser.parse(QApplication::arguments())) {
    std::fprintf(stderr, "quadrivia-explorer: %s (--help tells the options)\n", qPrintable(parser.errorText()));
    return 2;
  }
  // At most one catalogue is taken. --theme alone is refused, since it picks a theme within a
  // catalogue.
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "quadrivia-explorer: one catalogue at most (--help tells the options)\n");
    return 2;
  }
  if (parser.isSet(theme) && parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "quadrivia-explorer: --theme wants a catalogue (--help tells the options)\n");
    return 2;
  }

  // The shared generator of "New", seeded from the clock as the window seeds it.
  engine::SharedRandom().Seed(static_cast<std::uint32_t>(std::time(nullptr)));

  // The window is shown first so that a failed open can put its warning over it. With no catalogue
  // given, it keeps the start map.
  explorerqt::ExplorerWindow window;
  window.show();
  if (!parser.positionalArguments().isEmpty()) {
    const std::string catalogue = parser.positionalArguments().front().toStdString();
    std::string error;
    // Without --theme the first theme, position 0, is opened. A failed FindTheme leaves position
    // empty, which skips the read, and error carries the reason into the warning.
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
