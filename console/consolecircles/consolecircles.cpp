// consolecircles: ten concentric circle outlines of radius 1 to 10 around column 40,
// row 11, drawn point by point with the midpoint algorithm, each in the console colour
// numbered by its radius. Type a line and press Return to quit.
#include <quickjolt/quickjolt.h>

#include <cstdint>

namespace {

constexpr std::int32_t kCentreColumn = 40;
constexpr std::int32_t kCentreRow = 11;
constexpr std::int32_t kLargestRadius = 10;
constexpr int kBlack = 0;
const char* const kPoint = "x";

void point(std::int32_t column, std::int32_t row) {
  ConsoleMoveTo(column, row);
  ConsolePrint(kPoint);
}

void circle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t colour) {
  ConsoleColours(colour, kBlack);
  std::int32_t x = 0, y = r, d = 1 - r;
  point(cx + x, cy + y);
  point(cx - x, cy + y);
  point(cx + x, cy - y);
  point(cx - x, cy - y);
  point(cx + y, cy + x);
  point(cx - y, cy + x);
  point(cx + y, cy - x);
  point(cx - y, cy - x);
  while (y > x) {
    if (d < 0) {
      d = d + 2 * x + 3;
    } else {
      d = d + 2 * (x - y) + 5;
      y = y - 1;
    }
    x = x + 1;
    point(cx + y, cy + x);
    point(cx - y, cy + x);
    point(cx + y, cy - x);
    point(cx - y, cy - x);
    point(cx + x, cy + y);
    point(cx - x, cy + y);
    point(cx + x, cy - y);
    point(cx - x, cy - y);
  }
}

}  // namespace

int consolecirclesMain() {
  ConsoleOpen();
  ConsoleCharGrid(1);
  for (std::int32_t r = 1; r <= kLargestRadius; ++r) circle(kCentreColumn, kCentreRow, r, r);
  ConsoleInputLine();
  ConsoleClose();
  return 0;
}
