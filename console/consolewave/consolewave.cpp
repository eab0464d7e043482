// consolewave: " joyeux Quick Jolt :D !!!" scrolls from right to left across the console
// grid, its letters riding a travelling sine wave, each drawn light green with a dark
// green copy one row above. About ten frames a second. Return quits.
#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

#include <cmath>
#include <string>

namespace {

const std::string kMessage = " joyeux Quick Jolt :D !!!";
const char* const kPrompt = "appuis sur Return pour quitter";
constexpr float kStartX = 85.0f;
constexpr double kScrollStep = 0.5;
constexpr double kWrapX = -30;
constexpr float kPhaseStep = 0.62831855f;  // pi / 5 as a 32-bit float (0.6283185...)
constexpr float kPhaseWrap = 6.2831855f;  // 2 pi
constexpr double kAmplitude = 2;
constexpr double kCentreOffset = 10;
constexpr double kLetterSpacing = 5;  // letter i sits i / 5 radian along the wave
constexpr int kLight = 10, kDark = 2, kBlack = 0;
constexpr int kPauseMs = 100;

float scrollX = kStartX;
float baseY = 5.0f;
float phase = 0.0f;

}  // namespace

int consolewaveMain() {
  scrollX = kStartX;
  baseY = 5.0f;
  phase = 0.0f;
  ConsoleOpen();
  ConsoleCharGrid(1);
  for (;;) {
    scrollX = qj::toFloat(double(scrollX) - kScrollStep);
    if (scrollX < kWrapX) scrollX = kStartX;
    const int xBase = qj::roundEven(scrollX);
    const int yBase = qj::roundEven(baseY);
    ConsoleWipe();
    ConsoleMoveTo(0, 0);
    ConsolePrint(kPrompt);
    phase = qj::toFloat(double(phase) + double(kPhaseStep));
    if (phase >= kPhaseWrap) phase = 0.0f;
    for (int i = 1; i <= int(kMessage.size()); ++i) {
      const int offset = qj::roundEven(std::sin(double(phase) + i / kLetterSpacing) * kAmplitude + kCentreOffset);
      const int column = xBase + i;
      // Columns left of the grid are skipped; the grid itself cuts off those past its
      // right edge, however wide the console is.
      const bool onGrid = column >= 0;
      const std::string letter = kMessage.substr(std::size_t(i - 1), 1);
      ConsoleColours(kLight, kBlack);
      if (onGrid) {
        ConsoleMoveTo(column, yBase + offset);
        ConsolePrint(letter);
      }
      ConsoleColours(kDark, kBlack);
      if (onGrid) {
        ConsoleMoveTo(column, yBase + offset - 1);
        ConsolePrint(letter);
      }
    }
    Sleep(kPauseMs);
    if (GetAsyncKeyState(VK_RETURN)) break;
  }
  ConsoleClose();
  return 0;
}
