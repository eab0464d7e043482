// Writing recorded frames: pictures as 8-bit RGB PNG files, console grids as a text
// file of characters and a file of attributes. Each file is written under a temporary
// name and renamed when complete, so a full disk leaves no truncated frame, and nothing
// is written through a link planted in the directory.
#pragma once

#include <string>

#include "core/surface.h"
#include "device/console_device.h"

namespace qjrecord {

// "frame-00042" (at least five digits, 1-based).
std::string frameFileName(int number);

class FrameDirectory {
 public:
  FrameDirectory() = default;
  FrameDirectory(const FrameDirectory&) = delete;
  FrameDirectory& operator=(const FrameDirectory&) = delete;
  ~FrameDirectory();

  // Makes the directory if missing and proves that files can be made in it; false with
  // `error` saying why not.
  bool open(const std::string& dir, std::string& error);

  // Each returns false with `error` set when the file cannot be written.
  bool writePng(int number, const qj::Surface& pixels, std::string& error);
  // NAME.txt: one line per row, one byte per cell. NAME.attr: one line per row, two
  // lowercase hex digits per cell (front + 16 * back).
  bool writeConsoleFrame(int number, const qj::ConsoleSnapshot& grid, std::string& error);

 private:
  // Writes `name` through `fill` on a temporary file, then renames it into place.
  template <typename Fill>
  bool writeFile(const std::string& name, Fill fill, std::string& error);

  std::string dir_;
  int fd_ = -1;
};

}  // namespace qjrecord
