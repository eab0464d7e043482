// consolespin: "VOXTRELLA" printed twenty times along a line through (40, 10), coloured
// from dark blue to yellow, the line turning a little every 16 ms with its ends on an
// ellipse of 30 columns by 10 rows. Runs until the console is closed (Ctrl+C).
#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

#include <cmath>

namespace {

const char* const kWord = "VOXTRELLA";
constexpr double kCentreColumn = 40;
constexpr double kCentreRow = 10;
constexpr double kHalfWidth = 30;
constexpr double kHalfHeight = 10;
constexpr float kTurnStep = 0.1f;
constexpr float kLineStep = 0.05f;
constexpr double kFirstColour = 1;
constexpr double kColourSpan = 14;
constexpr int kBlack = 0;
constexpr int kPauseMs = 16;

float angle = 0.0f;

void drawLine(float x1, float y1, float x2, float y2) {
  float t = 0.0f;
  do {
    ConsoleColours(qj::roundEven(t * kColourSpan + kFirstColour), kBlack);
    const int column = qj::roundEven(x1 + t * (double(x2) - x1));
    const int row = qj::roundEven(y1 + t * (double(y2) - y1));
    ConsoleMoveTo(column, row);
    ConsolePrint(kWord);
    t = qj::toFloat(double(t) + double(kLineStep));
  } while (t < 1);
}

}  // namespace

int consolespinMain() {
  if (!ConsoleOpen()) return 0;
  ConsoleCharGrid(1);
  angle = 0.0f;
  for (;;) {
    ConsoleWipe();
    const double s = std::sin(double(angle));
    const double c = std::cos(double(angle));
    const float x1 = qj::toFloat(kCentreColumn + kHalfWidth * s);
    const float y1 = qj::toFloat(kCentreRow + kHalfHeight * c);
    const float x2 = qj::toFloat(kCentreColumn - kHalfWidth * s);
    const float y2 = qj::toFloat(kCentreRow - kHalfHeight * c);
    drawLine(x1, y1, x2, y2);
    angle = qj::toFloat(double(angle) + double(kTurnStep));
    Sleep(kPauseMs);
  }
}
