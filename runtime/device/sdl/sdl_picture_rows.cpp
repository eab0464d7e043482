/*
 * Scales a frame's rows into a shared image, then puts them run by run over the picture's height.
 * Both ways of showing go through prepare, which keeps the image while the layout stays the same,
 * and end in putRuns. The result stays in shown_, because repainting and reading back use what the
 * image still holds.
 */
#include "device/sdl/sdl_picture_rows.h"

namespace qj {

bool PictureRows::prepare(_XDisplay* display, unsigned long window, int width, int height, PictureRect picture) {
  // A picture fewer rows high than its frame skips rows: all of them would be written
  // for nothing, so it is shown the usual way.
  if (!display || window == 0 || width <= 0 || height <= 0 || picture.width <= 0 || picture.height < height ||
      picture.x < 0 || picture.y < 0)
    return false;
  // Noted even when the image is reused: its size doesn't depend on the frame's width, but
  // canReadFrame does.
  sourceWidth_ = width;
  const bool sameLayout = picture == picture_ && height == sourceHeight_;
  if (sameLayout && (image_ || unavailable_)) return image_ != nullptr;
  detach();
  picture_ = picture;
  sourceHeight_ = height;
  runs_ = rowRuns(height, picture.height);
  // The window's visual decides the image's pixels: 8-8-8 in 32 bits, or 5-6-5.
  for (const PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565}) {
    // A 640x480 frame in a 1280x960 picture needs an image of only 1280x480.
    image_ = makeXSharedImage(display, window, picture.width, height, format);
    if (image_) {
      imageFormat_ = format;
      break;
    }
  }
  unavailable_ = !image_;
  return image_ != nullptr;
}

PixelTarget PictureRows::rows() const {
  const int bytesPerPixel = imageFormat_ == PixelFormat::Rgb888 ? 4 : 2;
  return PixelTarget{image_->bytes(), picture_.width, sourceHeight_, picture_.width * bytesPerPixel, imageFormat_};
}

bool PictureRows::show(_XDisplay* display, unsigned long window, const Surface& frame, PictureRect picture,
                       FrameScaler& scaler) {
  // Cleared first, so that after a failure neither showAgain nor readFrame uses a half-finished
  // image.
  shown_ = false;
  if (frame.empty() || !prepare(display, window, frame.width, frame.height, picture)) return false;
  // The frame's rows as they are, each at the picture's width (the server repeats them).
  scaler.scale(frame, rows(), PictureRect{0, 0, picture.width, frame.height});
  shown_ = putRuns();
  return shown_;
}

bool PictureRows::showStretched(_XDisplay* display, unsigned long window, const Surface& source, PictureRect part,
                                int frameWidth, int frameHeight, PictureRect picture, FrameScaler& scaler) {
  shown_ = false;
  if (source.empty() || !prepare(display, window, frameWidth, frameHeight, picture)) return false;
  scaler.scaleStretched(source, part, frameWidth, frameHeight, rows(), PictureRect{0, 0, picture.width, frameHeight});
  shown_ = putRuns();
  return shown_;
}

bool PictureRows::canReadFrame(int width, int height, PixelFormat format) const {
  // A 640-wide frame squeezed into a 320-wide picture has lost columns, so it can't be read back.
  return shown_ && image_ && width == sourceWidth_ && height == sourceHeight_ && format == imageFormat_ &&
         picture_.width >= width;
}

bool PictureRows::readFrame(Surface& frame) const {
  return canReadFrame(frame.width, frame.height, frame.format) && FrameScaler::unscaleRows(rows(), frame);
}

bool PictureRows::showAgain() { return shown_ && image_ && putRuns(); }

bool PictureRows::putRuns() {
  // Image rows start at 0; only the destination is offset by the picture's place in the window.
  for (const RowRun& run : runs_) image_->putRows(run.sourceRow, run.rows, picture_.x, picture_.y + run.pictureRow);
  return image_->finishPuts();
}

// Clearing unavailable_ lets the next prepare try again, even for an unchanged layout.
void PictureRows::detach() {
  if (image_) image_->detach();
  image_.reset();
  shown_ = false;
  unavailable_ = false;
}

}  // namespace qj
