// bannercycle: the VOXTRELLA block-letter banner redrawn for ever on the console grid,
// its colours rotating from row to row and from frame to frame. Runs until the console
// is closed (Ctrl+C).
#include <quickjolt/quickjolt.h>

#include <cstdint>

#include "banners.h"

namespace {

constexpr int kPauseMs = 125;
std::uint32_t counter = 0;  // one more for every row printed; only its low four bits show

// Segment k (1..9) gets (counter + 16 - k) mod 16; the ninth repeats the first's colour.
void cycleRow(const banners::Segments& segments) {
  counter = counter + 1;
  banners::Colours colours;
  for (int k = 1; k < banners::kSegments; ++k) colours[std::size_t(k - 1)] = int((counter + 16 - std::uint32_t(k)) % 16);
  colours[banners::kSegments - 1] = colours[0];
  banners::printRow(segments, colours);
}

}  // namespace

int bannercycleMain() {
  counter = 0;
  if (!ConsoleOpen()) return 0;
  ConsoleCharGrid(1);
  for (;;) {
    ConsoleWipe();
    ConsoleMoveTo(0, 0);
    for (const banners::Segments& row : banners::kVoxtrella) cycleRow(row);
    Sleep(kPauseMs);
  }
}
