// scroller: an embossed text scrolls across a green band mirrored below itself, over a
// flipping, stretching line figure drawn 41 times in darkening reds on a green horizon.
// Keys: Escape quits.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kFont = 1;
constexpr int kBandRows = 25;        // rows 0..24, green 120 down to 0
constexpr int kReflectedRows = 26;   // rows 0..25, mirrored onto rows 48..23
constexpr int kMirrorRow = 48;
constexpr int kCentreX = 320, kHorizon = 260;
constexpr int kGlowRows = 64;
constexpr int kCopies = 41;          // the figure, 0 to 40 degrees ahead of frameAngle
constexpr float kDegreeFactor = 0.017453292f;

struct Point {
  std::int32_t x, y;
};
constexpr Point kStartPoint = {-30, -100};
constexpr std::array<Point, 16> kFigure = {{
    {10, -140}, {150, -140}, {30, -20},  {90, -20},
    {50, 20},   {-10, 20},   {-90, 100}, {150, 100},
    {110, 140}, {-150, 140}, {-30, 20},  {-90, 20},
    {-50, -20}, {10, -20},   {90, -100}, {-30, -100},
}};

std::string scrollText;
std::int32_t scrollX;
std::int32_t negWidth;
std::int32_t frameAngle;

void drawBandAndText();
void drawHorizonGlow();
void drawFigure(int copy);
void reflectBand();

}  // namespace

int scrollerMain() {
  InitSpriteSystem();
  InitKeyboardInput();
  OpenFullScreen(kScreenWidth, kScreenHeight, 32, "VX");
  scrollX = kScreenWidth;
  scrollText = "VOXTRELLA IS THE BEST PROGRAMING LANGUAGE IN THE WORLD!!!";
  LoadFontFace(kFont, "Arial", 24);
  negWidth = 0;
  frameAngle = 0;

  for (;;) {
    PresentFrame();  // the frame the previous pass drew; the first pass shows an empty one
    ClearFrame(0);
    PollKeyboard();

    BeginDrawing(ScreenTarget());
    drawBandAndText();
    negWidth = -TextWidthOf(scrollText);
    drawHorizonGlow();
    for (int n = 0; n < kCopies; ++n) drawFigure(n);
    frameAngle += 1;
    if (frameAngle == 360) frameAngle = 0;
    EndDrawing();

    if (scrollX > negWidth)
      scrollX -= 2;
    else
      scrollX = kScreenWidth;  // the text's right end has left the screen

    reflectBand();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

namespace {

// The green band, then the text embossed on it: light copies up and left of the face,
// dark copies down and right.
void drawBandAndText() {
  for (int i = 0; i < kBandRows; ++i)
    DrawLineBetween(0, i, kScreenWidth - 1, i, MakeColour(0, 120 - 5 * i, 0));
  SetDrawingMode(kTransparentText);
  UseFont(FontHandle(kFont));
  DrawTextAt(scrollX, -6, scrollText, MakeColour(255, 255, 191));
  DrawTextAt(scrollX - 1, -5, scrollText, MakeColour(255, 255, 191));
  DrawTextAt(scrollX + 1, -5, scrollText, MakeColour(63, 63, 31));
  DrawTextAt(scrollX, -4, scrollText, MakeColour(63, 63, 31));
  DrawTextAt(scrollX, -5, scrollText, MakeColour(191, 191, 127));
}

// Green 64 on the horizon, fading by one a row above and below it.
void drawHorizonGlow() {
  for (int i = 0; i < kGlowRows; ++i) {
    const int green = MakeColour(0, 64 - i, 0);
    DrawLineBetween(0, kHorizon - i, kScreenWidth - 1, kHorizon - i, green);
    DrawLineBetween(0, kHorizon + i, kScreenWidth - 1, kHorizon + i, green);
  }
}

// Copy n of the figure: x scaled by cos(a), y by sin(a), about the centre; the last copy
// is the bright orange one on top.
void drawFigure(int n) {
  SetFrontColour(n < kCopies - 1 ? MakeColour(5 * n + 10, 0, 0) : MakeColour(255, 63, 0));
  const double a = (frameAngle + n) * double(kDegreeFactor);
  const double scaleX = std::cos(a), scaleY = std::sin(a);
  Point p = kStartPoint;
  for (const Point& q : kFigure) {
    DrawLineBetween(qj::roundEven(scaleX * p.x + kCentreX), qj::roundEven(scaleY * p.y + kHorizon),
                    qj::roundEven(scaleX * q.x + kCentreX), qj::roundEven(scaleY * q.y + kHorizon));
    p = q;
  }
}

// Rows 0..25 are all grabbed before any is blended back, so that no reflection is
// reflected again; row i lands on row 48 - i, fainter the farther from the mirror.
void reflectBand() {
  for (int i = 0; i < kReflectedRows; ++i) GrabScreenToSprite(i + 1, 0, i, kScreenWidth, 1, 1);
  for (int i = 0; i < kReflectedRows; ++i) ShowSpriteBlended(i + 1, 0, kMirrorRow - i, 5 * i);
}

}  // namespace
