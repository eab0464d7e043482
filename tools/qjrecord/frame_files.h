// Writing recorded frames: pictures as 8-bit RGB PNG files, console grids as a text
// file of characters and a file of attributes. Each file is written under a temporary
// name and renamed when complete, so a full disk leaves no truncated frame (and a grid
// both of its files or neither); nothing is written through a link planted in the
// directory, and nothing but a regular file or a link is replaced.
#pragma once

#include <string>
#include <string_view>

#include "core/surface.h"
#include "device/console_device.h"

namespace qjrecord {

// "frame-00042" (at least five digits, 1-based).
std::string frameFileName(int number);

// Whether `name` is one of the frame files a run writes: frame-NNNNN.png, .txt or .attr.
bool isFrameFileName(std::string_view name);

class FrameDirectory {
 public:
  FrameDirectory() = default;
  FrameDirectory(const FrameDirectory&) = delete;
  FrameDirectory& operator=(const FrameDirectory&) = delete;
  ~FrameDirectory();

  // Makes the directory if missing and proves that it takes a frame; then removes the
  // frame files an earlier run left there (frame-NNNNN.png, .txt, .attr and nothing
  // else), so that it ends up holding this run's frames alone. False with `error`
  // saying why not, with the directory as it was: a path that is no directory (a
  // device, a FIFO, a dangling link ...), a frame name held by anything but a regular
  // file or a link, a disk too full for a frame.
  bool open(const std::string& dir, std::string& error);

  // Each returns false with `error` set when the file cannot be written.
  bool writePng(int number, const qj::Surface& pixels, std::string& error);
  // NAME.txt: one line per row, one byte per cell. NAME.attr: one line per row, two
  // lowercase hex digits per cell (front + 16 * back). Both, or neither.
  bool writeConsoleFrame(int number, const qj::ConsoleSnapshot& grid, std::string& error);

 private:
  struct Content {
    std::string name;
    std::string_view bytes;
  };
  // Writes each file under a temporary name, then renames them all into place; when one
  // fails none is left.
  bool writeFiles(std::initializer_list<Content> files, std::string& error);
  bool clearEarlierFrames(std::string& error);
  std::string shown(const std::string& name) const;  // DIR/NAME as a message prints it

  std::string dir_;
  int fd_ = -1;
};

}  // namespace qjrecord
