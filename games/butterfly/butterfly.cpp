// butterfly ("Flutterkin"): steer a butterfly over a scrolling meadow on an 800 x 600
// 16-bit full screen, collect the drifting flowers (10 points each) and dodge the bee that
// crosses every 150 frames. Keys: the arrow keys fly, Escape quits.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kFrameRate = 60;
constexpr int kFramePauseMs = 8;
constexpr int kCycleFrames = 150;
constexpr int kFlowerSlots = 5;
constexpr int kSlotSpacing = 150;
constexpr int kFlowerReach = 16;  // centres closer than this on both axes collect a flower
constexpr int kBeeReach = 24;     // the same for the bee's sting
constexpr std::int32_t kHitShift = 10000;  // a stung butterfly flies this far off to the left
constexpr int kStep = 2;          // pixels per frame and arrow key
constexpr float kDegree = 0.0174532924f;  // pi / 180 as a 32-bit float

// The text colour of the title and the status line.
constexpr int kTextColour = 0xFFFFFF;

std::array<std::int32_t, kScreenHeight + 1> grassX;  // entry i: the dash drawn on row i - 1
std::array<std::int32_t, kFlowerSlots> flowerX;      // x of the slot's flower + 100; 0 empty
std::int32_t butterflyX, butterflyY;
std::int32_t lives;
std::int32_t score;
std::int32_t frameTick;
std::int32_t beeBaseX;
std::int32_t hitShift;
std::int32_t lifeLost;
std::int32_t quitFlag;
std::int32_t wingSpan;

void newLife();
void drawFlower(std::int32_t a, std::int32_t b);
void drawButterfly(std::int32_t a, std::int32_t b, std::int32_t s);
void drawBee(std::int32_t a, std::int32_t b, std::int32_t f);
std::string statusLine();

}  // namespace

int butterflyMain() {
  butterflyX = butterflyY = lives = score = frameTick = beeBaseX = 0;
  hitShift = lifeLost = quitFlag = wingSpan = 0;
  if (!InitSpriteSystem()) return 0;
  if (!InitKeyboardInput()) return 0;
  if (!OpenFullScreen(kScreenWidth, kScreenHeight, 16, "FK")) return 0;
  SetFrameRate(kFrameRate);
  grassX.fill(0);
  flowerX.fill(0);
  for (int i = 1; i <= kScreenHeight; ++i) grassX[i] = RandomUpTo(kScreenWidth - 1);
  lives = 4;
  newLife();

  for (;;) {
    PollKeyboard();
    ClearFrame(0);
    if (KeyHeld(kScanUp)) butterflyY -= kStep;
    if (KeyHeld(kScanLeft)) butterflyX -= kStep;
    if (KeyHeld(kScanRight)) butterflyX += kStep;
    if (KeyHeld(kScanDown)) butterflyY += kStep;

    BeginDrawing(ScreenTarget());
    SetDrawingMode(kTransparentText);
    SetFrontColour(kTextColour);

    // The meadow slides down one row per frame; a new dash enters at the top.
    grassX[0] = RandomUpTo(kScreenWidth - 1);
    for (int i = kScreenHeight; i >= 1; --i) {
      grassX[i] = grassX[i - 1];
      FillBox(grassX[i], i - 1, 2, 1, MakeColour(0, 192, 0));
    }

    for (int i = 0; i < kFlowerSlots; ++i) {
      const std::int32_t fy = frameTick + kSlotSpacing * i - 50;
      if (std::abs(flowerX[i] - 100 - butterflyX) < kFlowerReach &&
          std::abs(fy - butterflyY) < kFlowerReach) {
        flowerX[i] = 0;
        score += 10;
      }
      drawFlower(flowerX[i] - 100, fy);
    }

    DrawTextAt(270, 10, "Flutterkin");
    DrawTextAt(270, 580, statusLine());

    wingSpan = qj::roundEven(3.0 * std::sin(frameTick / 8.0) + 6.0);
    drawButterfly(butterflyX - hitShift, butterflyY, wingSpan);
    const double sway = 100.0 * std::sin(frameTick / 20.0);
    drawBee(qj::roundEven(sway + beeBaseX + 400), 4 * frameTick,
            qj::roundEven(4.0 * std::sin(double(frameTick))));
    if (std::abs(beeBaseX + sway + 400 - (butterflyX - hitShift)) < kBeeReach &&
        std::abs(4 * frameTick - butterflyY) < kBeeReach)
      hitShift = kHitShift;

    if (++frameTick == kCycleFrames) {
      for (int i = kFlowerSlots - 1; i >= 1; --i) flowerX[i] = flowerX[i - 1];
      flowerX[0] = RandomUpTo(700) + 150;
      beeBaseX = RandomUpTo(600) - 300;
      if (hitShift == kHitShift) {
        lifeLost = 1;
        hitShift = 0;
      }
      frameTick = 0;
    }
    EndDrawing();
    Sleep(kFramePauseMs);
    if (KeyHeld(kScanEscape) || lives < 0) quitFlag = 1;
    PresentFrame();
    if (quitFlag == 1) return 0;
    if (lifeLost == 1) newLife();
  }
}

namespace {

void newLife() {
  butterflyX = 400;
  butterflyY = 500;
  lives -= 1;
  lifeLost = 0;
}

// "Score: " with six digits, then the lives.
std::string statusLine() {
  const std::string digits = "000000" + std::to_string(score);
  return "Score: " + digits.substr(digits.size() - 6) + " . . . . . Lifes: " + std::to_string(lives);
}

// Six petals around a yellow heart.
void drawFlower(std::int32_t a, std::int32_t b) {
  for (int k = 0; k <= 5; ++k) {
    const double theta = 60.0 * k * double(kDegree);
    const int px = qj::roundEven(a + 12.0 * std::sin(theta));
    const int py = qj::roundEven(b + 12.0 * std::cos(theta));
    FillCircle(px, py, 8, MakeColour(128, 0, 48));
    FillCircle(px, py, 7, MakeColour(255, 0, 96));
  }
  FillCircle(a, b, 6, MakeColour(255, 0, 96));
  FillCircle(a, b, 5, MakeColour(255, 240, 32));
}

// Four wings of two spotted discs each, the body, the antennae and the head.
void drawButterfly(std::int32_t a, std::int32_t b, std::int32_t s) {
  for (int k = 0; k <= 3; ++k) {
    const double theta = (90.0 * k + 45.0) * double(kDegree);
    const int x1 = qj::roundEven(a + s * std::sin(theta)), y1 = qj::roundEven(b + s * std::cos(theta));
    const int x2 = qj::roundEven(a + 2.0 * s * std::sin(theta));
    const int y2 = qj::roundEven(b + 2.0 * s * std::cos(theta));
    FillCircle(x1, y1, 7, MakeColour(16, 160, 255));
    FillCircle(x2, y2, 7, MakeColour(16, 160, 255));
    FillCircle(x1, y1, 4, MakeColour(255, 240, 32));
    FillCircle(x2, y2, 4, MakeColour(255, 240, 32));
  }
  const int body = MakeColour(128, 96, 0);
  FillCircle(a, b - 6, 3, body);
  FillBox(a - 3, b - 6, 6, 12, body);
  FillCircle(a, b + 6, 3, body);
  DrawLineBy(a - 1, b - 9, -6, -11, MakeColour(16, 200, 255));
  DrawLineBy(a, b - 9, 5, -11, MakeColour(16, 200, 255));
  FillCircle(a, b - 9, 3, MakeColour(255, 96, 0));
}

// A striped body facing down the screen, the head, two eyes and two flapping wings.
void drawBee(std::int32_t a, std::int32_t b, std::int32_t f) {
  for (int k = -2; k <= 1; ++k) {
    FillCircle(a, b + 4 * k - 2, 6, MakeColour(255, 240, 0));
    FillCircle(a, b + 4 * k, 6, MakeColour(32, 32, 0));
  }
  FillCircle(a, b + 6, 5, MakeColour(255, 192, 0));
  FillCircle(a + 3, b + 5, 2, MakeColour(64, 128, 255));
  FillCircle(a - 3, b + 5, 2, MakeColour(64, 128, 255));
  FillCircle(a - 12, b - f - 4, 8, MakeColour(240, 240, 255));
  FillCircle(a + 12, b - f - 4, 8, MakeColour(240, 240, 255));
}

}  // namespace
