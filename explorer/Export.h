#pragma once
// The picture shown, written as a PNG file at any size: the explorer's view (kept square)
// through quadrivia-render's pipeline, band by band, in this process.

#include <functional>
#include <string>

#include "themes/PictureState.h"

namespace explorer {

// Writes the picture of `state` at width x height with supersampling N x N into `path`.
// `progress` hears the share done after each band and stops the export by returning false.
// The file is written whole or not at all: false when stopped (an older file of that name is
// left as it was). Throws std::runtime_error saying why the file could not be written.
bool ExportPng(const picture::State& state, int width, int height, int supersampling, const std::string& path,
               const std::function<bool(double)>& progress = {});

}  // namespace explorer
