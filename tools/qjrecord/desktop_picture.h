// Reading the picture a desktop capture is to show (--desktop-picture).
#pragma once

#include <string>

#include "core/surface.h"

namespace qjrecord {

// Reads a PNG file of any colour type into a 32-bit surface (sides 1..16384); false with
// `error` saying why not.
bool readDesktopPicture(const std::string& path, qj::Surface& picture, std::string& error);

}  // namespace qjrecord
