// Writing recorded frames: pictures as 8-bit RGB PNG files, console grids as a text
// file of characters and a file of attributes.
#pragma once

#include <string>

#include "device/console_device.h"
#include "core/surface.h"

namespace qjrecord {

// "DIR/frame-00042" (at least five digits, 1-based).
std::string frameFileBase(const std::string& dir, int number);

// Each returns false with `error` set when the file cannot be written.
bool writePng(const std::string& path, const qj::Surface& pixels, std::string& error);
// BASE.txt: one line per row, one byte per cell. BASE.attr: one line per row, two
// lowercase hex digits per cell (front + 16 * back).
bool writeConsoleFrame(const std::string& base, const qj::ConsoleSnapshot& grid,
                       std::string& error);

}  // namespace qjrecord
