// @NAME@: its name in yellow, drifting to and fro across the middle row of the console
// grid, ten steps a second. Return quits.
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kRow = 12;
constexpr int kLastColumn = 60;
constexpr int kYellow = 14, kBlack = 0;
constexpr int kPauseMs = 100;

}  // namespace

int @NAME@Main() {
  if (!ConsoleOpen()) return 0;
  ConsoleCharGrid(1);
  int column = 0, step = 1;
  for (;;) {
    ConsoleColours(kYellow, kBlack);
    ConsoleWipe();
    ConsoleMoveTo(column, kRow);
    ConsolePrint("@NAME@");
    column += step;
    if (column == 0 || column == kLastColumn) step = -step;
    Sleep(kPauseMs);
    if (GetAsyncKeyState(VK_RETURN)) break;
  }
  ConsoleClose();
  return 0;
}
