// consolestars: a cloud of 80 001 stars flown through in 3D, each drawn as a "*" in a
// random colour on an 80 x 25 console grid. The camera drifts forward, brakes past a
// turning point, flies back and swings to and fro for ever. Return quits.
#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>


namespace {

constexpr int kGridWidth = 80;
constexpr int kGridHeight = 25;
constexpr int kLastStar = 80000;
constexpr double kDepthWindow = 1000;
constexpr double kProjectionScale = 100;
constexpr double kTurningPoint = 1000;
constexpr double kTopSpeed = 30;
constexpr float kSpeedStep = 0.1f;
const char* const kPrompt = "appuis sur return pour quitter , patientez 12 secondes pour voir l'effet";

struct Star {
  float x, y, z;
};

Star stars[kLastStar + 1];
float camera;
float speed;
int direction;  // 0 before the first turn, -1 braking towards -30, +1 towards +30

void drawStars() {
  const double cam = camera;
  const double centreX = kGridWidth / 2;
  const double centreY = double(kGridHeight) / 2;
  for (Star& s : stars) {
    if (cam > s.z)
      s.z = qj::toFloat(cam + kDepthWindow);
    else if (s.z > cam + kDepthWindow)
      s.z = camera;
    const double d = double(s.z) - cam;
    if (d == 0) continue;
    // Only a value strictly inside the grid's span can round to a drawn cell; the test
    // also drops values that are not finite numbers. One test for both, as few stars
    // are drawn.
    const double columnAt = s.x / d * kProjectionScale + centreX;
    const double rowAt = s.y / d * kProjectionScale + centreY;
    const bool inside = (columnAt > 0) & (columnAt < kGridWidth) & (rowAt > 0) & (rowAt < kGridHeight);
    if (!inside) continue;
    const int column = qj::roundEven(columnAt);
    const int row = qj::roundEven(rowAt);
    if (column <= 0 || column >= kGridWidth || row <= 0 || row >= kGridHeight) continue;
    ConsoleColours(RandomUpTo(14) + 1, 0);
    ConsoleMoveTo(column, row);
    ConsolePrint("*");
  }
}

void advanceFlight() {
  if (camera > kTurningPoint)
    direction = -1;
  else if (camera < -kTurningPoint)
    direction = 1;
  if (direction == 1 && speed < kTopSpeed)
    speed = qj::toFloat(double(speed) + double(kSpeedStep));
  else if (direction == -1 && speed > -kTopSpeed)
    speed = qj::toFloat(double(speed) - double(kSpeedStep));
  camera = qj::toFloat(double(camera) + double(speed));
}

}  // namespace

int consolestarsMain() {
  speed = 1.0f;
  camera = 0.0f;
  direction = 0;
  for (Star& s : stars) {
    s.x = qj::toFloat(RandomUpTo(10000) - 5000);
    s.y = qj::toFloat(RandomUpTo(10000) - 5000);
    s.z = qj::toFloat(RandomUpTo(1000) + 100);
  }
  ConsoleOpen();
  ConsoleCharGrid(1);
  for (;;) {
    ConsoleMoveTo(0, 0);
    ConsolePrint(kPrompt);
    drawStars();
    advanceFlight();
    ConsoleWipe();
    if (GetAsyncKeyState(VK_RETURN)) break;
  }
  ConsoleClose();
  return 0;
}
