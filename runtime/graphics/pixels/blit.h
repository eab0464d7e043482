// Blits: a rectangle of pixels from one surface onto another, in one of a few modes. A setup
// clips once and fills one record; runBlit picks the row loop by the record's mode, and the
// row loop steps both sides by their pitch.
//
// Adding a mode: a value in BlitMode, the fields it needs in BlitRecord (with defaults that
// the other modes ignore), a row loop in blit_rows.cpp and its case in runBlit.
#pragma once

#include <cstdint>

#include "core/key_runs.h"
#include "core/surface.h"

namespace qj {

enum class BlitMode : std::uint8_t {
  Copy,     // every source pixel
  Keyed,    // source pixels equal to `key` are skipped
  Blend,    // per channel: source * i / 256 + destination * (256 - i) / 256, capped at 255,
            // each division truncating; exactly black source pixels are skipped; i is
            // `intensity`, and 0 or less counts as 1
  NotOr,    // NOT(source OR destination), per bit of the pixel value
  Stretch,  // nearest neighbour from a source rectangle of another size (see StretchSteps)
};

// Nearest neighbour along one axis, from n source pixels onto m destination pixels:
// destination pixel d takes source pixel floor((d + 0.5) * n / m), which is
// floor((2d + 1) * n / 2m), the source pixel under the destination pixel's centre. It is
// stepped exactly in integers: each destination pixel moves n / m whole source pixels and
// adds 2 (n mod m) to a remainder kept below 2m, one more source pixel when it overflows.
struct StretchSteps {
  std::int64_t whole = 1;        // n / m
  std::int64_t part = 0;         // 2 (n mod m)
  std::int64_t denominator = 1;  // 2m
  std::int64_t remainder = 0;    // (2d + 1) n mod 2m for the first destination pixel drawn
};

struct BlitRecord {
  BlitMode mode = BlitMode::Copy;
  // The first source pixel read, the first destination pixel written, and the bytes from
  // one row to the next on each side.
  const std::uint8_t* source = nullptr;
  std::uint8_t* dest = nullptr;
  int sourcePitch = 0;
  int destPitch = 0;
  int width = 0;   // destination pixels per row; 0: nothing to do
  int height = 0;  // destination rows
  int pixelBytes = 4;  // both sides alike: 4 for 8-8-8 pixels, 2 for 5-6-5

  std::uint32_t key = 0;             // Keyed: the source pixel value skipped
  const KeyRuns* keyRuns = nullptr;  // Keyed: the source surface's runs, when known,
  int sourceX = 0, sourceY = 0;      // and where `source` lies on that surface
  int intensity = 256;               // Blend
  StretchSteps stretchX, stretchY;   // Stretch: per destination column and row
};

struct BlitRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// `from` on `source` with its top-left at (x, y) on `dest`, clipped to both surfaces: the
// record of `mode` with its geometry filled in. Nothing to do (width 0) when no pixel lands
// or the formats differ.
BlitRecord placeBlit(Surface& dest, std::int64_t x, std::int64_t y, const Surface& source,
                     BlitRect from, BlitMode mode);
// The whole of `source` with its top-left at (x, y).
BlitRecord placeBlit(Surface& dest, std::int64_t x, std::int64_t y, const Surface& source,
                     BlitMode mode);
// A Stretch record: `from` on `source` scaled onto `to` on `dest`. Destination pixels off
// `dest`, or whose source pixel lies off `source`, are left alone; empty rectangles and
// differing formats draw nothing.
BlitRecord placeStretch(Surface& dest, BlitRect to, const Surface& source, BlitRect from);

void runBlit(const BlitRecord& blit);

// Copies `source` with its top-left at (x, y), clipped; with `keyed`, pixels equal to
// `keyPixel` (in the source's format) are skipped, by `runs` when given (found for that key).
void copySurface(Surface& dest, const Surface& source, std::int64_t x, std::int64_t y,
                 bool keyed, std::uint32_t keyPixel, const KeyRuns* runs = nullptr);

}  // namespace qj
