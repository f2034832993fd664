#pragma once
// The faces the windows were laid out in, and the faces that show them here. Every font a
// window of ours uses is chosen in this one place.

#include <QFont>
#include <QStringList>

#include "toolkit/Control.h"

namespace qtfront {

// The font that shows a described face: its stand-in family at a pixel size that keeps the
// windows' texts whole within the fields laid out for the original face. A face without a
// stand-in is asked for by its own name.
QFont StandInFont(const tk::Font& font);

// The families the stand-ins use (Debian: fonts-liberation, fonts-comic-neue).
QStringList StandInFamilies();

}  // namespace qtfront
