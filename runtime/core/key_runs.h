// The runs of pixels that a keyed copy of a surface writes, worked out once per row: a copy
// from them moves each run whole and never looks at a key pixel, as SDL's run-length encoded
// colour keys do. The runs' pixels are kept one after another, so that a copy reads only
// the bytes it writes, in order. Kept with the surface's entry in the surface table and
// worked out again when the surface's version or key changes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/aligned_bytes.h"
#include "core/surface.h"

namespace qj {

struct KeyRuns {
  struct Run {
    std::uint16_t x, y, length;  // surfaces are at most 16384 pixels each way
  };
  int width = 0;                        // the surface's
  std::vector<Run> runs;                // row by row, left to right
  std::vector<std::uint32_t> rowStart;  // row y's runs are runs[rowStart[y] .. rowStart[y + 1])
  std::vector<std::uint32_t> rowPixels; // and their pixels start at pixel rowPixels[y] of
  AlignedBytes pixels;                  // these: every run's pixels, one after another
};

// The non-key runs of every row of `surface`, or false (and `out` cleared) when there are
// more than one run per `kMinPixelsPerRun` pixels: short runs copy no faster than a
// compare-and-select row, and this bounds the memory the runs take (with their pixels, at
// most the surface's own size again).
inline constexpr int kMinPixelsPerRun = 16;
bool findKeyRuns(const Surface& surface, std::uint32_t keyPixel, KeyRuns& out);

// When the runs pay: a surface that changes between every keyed copy would work out runs
// it uses once, so they are worked out at the second copy of one version and key.
class KeyRunsCache {
 public:
  // The runs for `surface` at `version` with `keyPixel`, or nullptr when a copy should
  // compare pixels instead (a version or key seen for the first time, or runs too short).
  const KeyRuns* runsFor(const Surface& surface, std::uint32_t version, std::uint32_t keyPixel);

 private:
  enum class State : std::uint8_t { Empty, SeenOnce, Built, NotWorthIt };
  State state_ = State::Empty;
  std::uint32_t version_ = 0;
  std::uint32_t keyPixel_ = 0;
  KeyRuns runs_;
};

}  // namespace qj
