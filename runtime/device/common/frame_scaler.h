// Our own scaler for showing a finished frame in a window system's pixels, in one pass:
// nearest neighbour only (a whole scale makes every screen pixel a block of whole device
// pixels), the aspect kept with black bars around, and a 16-bit frame turned into the
// target's 32-bit pixels in the same pass. Pure code, so tests can check every pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace qj {

// Pixels the scaler writes into: the window system's image (or a test's buffer).
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes per row
  PixelFormat format = PixelFormat::Rgb888;
};

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};

// Where a full screen of sourceWidth x sourceHeight stands on a display of targetWidth x
// targetHeight: as large as fits with its aspect kept, centred; empty for empty sizes.
PictureRect fitPicture(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// A run of picture rows that show consecutive source rows: rows pictureRow ..
// pictureRow + rows - 1 show source rows sourceRow .. sourceRow + rows - 1.
struct RowRun {
  int sourceRow = 0, pictureRow = 0, rows = 0;
  bool operator==(const RowRun&) const = default;
};

// A picture pictureHeight rows high showing sourceHeight rows (by the rule of
// FrameScaler::scale), as the fewest such runs, top to bottom: a window system that
// copies rows (an X server's put) shows the picture from its distinct rows alone, one
// copy a run, instead of from every row written out. Empty for empty sizes.
std::vector<RowRun> rowRuns(int sourceHeight, int pictureHeight);

class FrameScaler {
 public:
  // Shows `source` scaled into `picture` (which may reach past the target: what lies
  // outside is cut). Device pixel (x, y) of the picture shows source pixel
  // ((2x + 1) * sourceWidth / (2 * picture.width), likewise for y): the one under its
  // centre. The target must be Rgb888 or Rgb565.
  void scale(const Surface& source, const PixelTarget& target, PictureRect picture);
  // Shows a frame of frameWidth x frameHeight that is `part` of `source` stretched over it
  // (frame pixel (x, y) is the source pixel under its centre, by the same rule), made and
  // scaled in the one pass: the frame itself is never written. `part` lies within `source`.
  void scaleStretched(const Surface& source, PictureRect part, int frameWidth, int frameHeight,
                      const PixelTarget& target, PictureRect picture);
  // The frame back from `rows`: its rows as scale() wrote them at a picture's width, one
  // target row a frame row (scale(frame, rows, {0, 0, rows.width, frame.height})). Exact,
  // and true, when the picture is at least as wide as the frame (it then shows every
  // frame column) and both have one format; false, leaving `frame` alone, otherwise.
  static bool unscaleRows(const PixelTarget& rows, Surface& frame);
  // Paints every target pixel outside `picture` with `pixel` (in the target's format;
  // black by default).
  static void paintBars(const PixelTarget& target, PictureRect picture, std::uint32_t pixel = 0);

 private:
  void prepareColumns(int sourceWidth, PictureRect part, int frameWidth, PictureRect picture, int firstColumn,
                      int columns);
  // One target row of 32-bit pixels from a source row in 32 bits, by the prepared columns.
  void pickRow(const std::uint32_t* from, std::uint32_t* to, int count) const;

  std::vector<std::int32_t> columns_;  // source column of each written target column
  // For a picture at least as wide as its source, the same in blocks of eight columns:
  // each block's first source column and its eight columns' offsets from it (0..7).
  std::vector<std::int32_t> blockFirsts_, blockLanes_;
  // source width, part x and width, frame width, picture x and width, first column
  int columnsFor_[7] = {-1, -1, -1, -1, -1, -1, -1};
  std::vector<std::uint32_t> convertedRow_;  // a 16-bit source row in 32 bits
  std::vector<std::uint32_t> row_;  // a target row being made (16-bit pixels use half of it)
};

}  // namespace qj
