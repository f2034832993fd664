#pragma once
// Joining what separate runs rendered (on other machines, perhaps): the tiles of a poster into
// the one picture, the frames of an animation into the one video. Every file is checked before
// anything is written: a missing one, or one that is not a PNG file of its size, stops the
// join with a message naming it.

#include <functional>
#include <ostream>
#include <string>

#include "render/Options.h"
#include "render/Progress.h"
#include "render/Tiles.h"

namespace render {

// Writes the width x height picture `output` (PNG) from its tiles of `grid`, the files named
// by TileSuffix beside it. The picture is written row by row from one row of tiles at a time,
// so memory follows a row of pixels, not the picture; it takes its name only once whole.
// `progress` hears the share of the rows done. Throws std::runtime_error saying why it failed.
void StitchTiles(const std::string& output, int width, int height, Grid grid,
                 const std::function<void(double)>& progress = {});

// Writes the video r.video from the frame files of r.frames frames from r.first, named as
// --frames names them after r.output, each r.width x r.height, in the video's order (there
// and back with --loop). Names the video on `out`; notes go to `notes`.
void StitchFrames(const Request& r, Progress& progress, std::ostream& out, std::ostream& notes);

}  // namespace render
