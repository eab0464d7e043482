// A window's pixels that the X server reads in place: a shared-memory segment mapped by
// the program and the server (MIT-SHM). A surface made in it is shown by a put request
// and a wait until the server has read it, with no copy in the program. Kept apart so
// that the X11 headers' macros stay out of the device's code.
#pragma once

#include <cstdint>
#include <memory>

#include "core/pixel_home.h"
#include "core/surface.h"

struct _XDisplay;

namespace qj {

class XSharedImage final : public PixelHome {
 public:
  struct XSide;  // the X resources: the image, the segment, a graphics context

  XSharedImage(std::uint8_t* bytes, std::size_t size, int width, int height, PixelFormat format,
               std::unique_ptr<XSide> x);
  ~XSharedImage() override;  // unmaps the memory (the server's side must be detached first)

  // True when `s` is the surface living in this image, in its layout.
  bool holds(const Surface& s) const {
    return s.storage.data() == bytes() && s.width == width_ && s.height == height_ && s.format == format_ &&
           static_cast<std::size_t>(s.pitch) * static_cast<std::size_t>(s.height) == size();
  }
  // Shows the image's top-left at the window's top-left and returns once the server has
  // read it, so the program may draw into it again; false when the request failed.
  bool put();
  // Asks the server to show `rows` whole rows of the image from row `fromRow` with their
  // top-left at (toX, toY) of the window; finishPuts() returns once the server has read
  // every row asked for, so the program may write them again (false when a put could not
  // be asked).
  void putRows(int fromRow, int rows, int toX, int toY);
  bool finishPuts();
  // Ends the server's use of the segment, before the window or the display goes; the
  // memory stays for a surface still living in it.
  void detach();

 private:
  int width_, height_;
  PixelFormat format_;
  std::unique_ptr<XSide> x_;
};

// A shared image of width x height for X window `window` of `display`, laid out as
// Surface::make(width, height, format) lays out its pixels; nullptr when the display cannot
// read it in place (no MIT-SHM, a server on another machine, a visual of another
// pixel layout) or anything fails.
std::shared_ptr<XSharedImage> makeXSharedImage(_XDisplay* display, unsigned long window, int width, int height,
                                               PixelFormat format);

}  // namespace qj
