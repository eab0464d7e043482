#include "device/sdl/sdl_picture_rows.h"

namespace qj {

bool PictureRows::prepare(_XDisplay* display, unsigned long window, const Surface& frame, PictureRect picture) {
  const bool sameLayout = picture == picture_ && frame.height == sourceHeight_;
  if (sameLayout && (image_ || unavailable_)) return image_ != nullptr;
  detach();
  picture_ = picture;
  sourceHeight_ = frame.height;
  runs_ = rowRuns(frame.height, picture.height);
  // The window's visual decides the image's pixels: 8-8-8 in 32 bits, or 5-6-5.
  for (const PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565}) {
    image_ = makeXSharedImage(display, window, picture.width, frame.height, format);
    if (image_) {
      imageFormat_ = format;
      break;
    }
  }
  unavailable_ = !image_;
  return image_ != nullptr;
}

bool PictureRows::show(_XDisplay* display, unsigned long window, const Surface& frame, PictureRect picture,
                       FrameScaler& scaler) {
  // A picture fewer rows high than its frame skips rows: all of them would be written
  // for nothing, so it is shown the usual way.
  if (!display || window == 0 || frame.empty() || picture.width <= 0 || picture.height < frame.height ||
      picture.x < 0 || picture.y < 0)
    return false;
  if (!prepare(display, window, frame, picture)) return false;
  const int bytesPerPixel = imageFormat_ == PixelFormat::Rgb888 ? 4 : 2;
  const PixelTarget target{image_->bytes(), picture.width, frame.height, picture.width * bytesPerPixel, imageFormat_};
  // The frame's rows as they are, each at the picture's width (the server repeats them).
  scaler.scale(frame, target, PictureRect{0, 0, picture.width, frame.height});
  shown_ = putRuns();
  return shown_;
}

bool PictureRows::showAgain() { return shown_ && image_ && putRuns(); }

bool PictureRows::putRuns() {
  for (const RowRun& run : runs_) image_->putRows(run.sourceRow, run.rows, picture_.x, picture_.y + run.pictureRow);
  return image_->finishPuts();
}

void PictureRows::detach() {
  if (image_) image_->detach();
  image_.reset();
  shown_ = false;
  unavailable_ = false;
}

}  // namespace qj
