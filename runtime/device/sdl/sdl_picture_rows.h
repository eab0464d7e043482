// A full screen's picture on X11 shown from its distinct rows: each source row scaled to
// the picture's width once, into a shared image the X server reads in place, and put
// once for each run of picture rows that shows it (rowRuns). No picture of the display's
// size is kept in this process, and a row the scale repeats is not written twice; the
// bars are the window's black background, painted by the server.
#pragma once

#include <memory>
#include <vector>

#include "core/surface.h"
#include "device/common/frame_scaler.h"
#include "device/x11/x_shared_image.h"

struct _XDisplay;

namespace qj {

class PictureRows {
 public:
  // Shows `frame` in `picture` of X window `window` (a picture within the window); false
  // when it cannot be shown so (no shared memory with the server, another pixel layout, a
  // failed request): the caller shows it its own way.
  bool show(_XDisplay* display, unsigned long window, const Surface& frame, PictureRect picture,
            FrameScaler& scaler);
  // The same for a frame of frameWidth x frameHeight that is `part` of `source` stretched
  // over it (FrameScaler::scaleStretched): the frame is never made.
  bool showStretched(_XDisplay* display, unsigned long window, const Surface& source, PictureRect part,
                     int frameWidth, int frameHeight, PictureRect picture, FrameScaler& scaler);
  // True when the frame last shown can be read back exactly into a surface of width x
  // height in `format` (the image holds every column of it), and readFrame then does so.
  bool canReadFrame(int width, int height, PixelFormat format) const;
  bool readFrame(Surface& frame) const;
  // Puts the last picture shown again (the window was uncovered); false without one.
  bool showAgain();
  // The server lets go of the image (before the window or the display goes).
  void detach();

 private:
  // Whether a frame of width x height can be shown in `picture` so, with the image made.
  bool prepare(_XDisplay* display, unsigned long window, int width, int height, PictureRect picture);
  bool putRuns();
  PixelTarget rows() const;  // the image, one row a frame row

  std::shared_ptr<XSharedImage> image_;
  std::vector<RowRun> runs_;
  PictureRect picture_;
  int sourceWidth_ = 0, sourceHeight_ = 0;  // the frame's
  PixelFormat imageFormat_ = PixelFormat::Rgb888;
  bool unavailable_ = false;  // no image of this layout can be made: not asked again
  bool shown_ = false;
};

}  // namespace qj
