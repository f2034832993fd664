// Quadrivia, the desktop program. It takes no command-line arguments.
#include <QApplication>
#include <QIcon>

#include "app/Program.h"
#include "frontend/qt/QtPlatform.h"

int main(int argc, char** argv) {
  QApplication::setStyle("Fusion");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quadrivia");
  // Ties the windows to the installed desktop entry (its icon and name in task bars).
  QGuiApplication::setDesktopFileName("quadrivia");
  // The icon theme's sizes, rendered by the program's own engine (assets/icons), so each
  // window and task bar takes the size it shows rather than a scaled one.
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QString(":/icons/quadrivia-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  qtfront::QtPlatform platform(app);
  return QuadriviaMain(platform);
}
