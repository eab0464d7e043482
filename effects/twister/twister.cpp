// twister: one shaded disc painted into a texture, then 256 copies of it stacked down a
// 640 x 480 full screen, each sized, turned further and swung on a sine wave, so that
// the stack twists and sways on purple. Keys: Escape quits.
#include <cmath>
#include <cstdint>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kTextureSide = 128;
constexpr int kDiscCentre = 64;
constexpr float kDiscRadius = 64.0f;
constexpr int kCopies = 256;
constexpr int kCopyLeft = 256;      // the stack's middle, before the sideways swing
constexpr int kTurnPerCopy = 5;     // degrees
constexpr int kTurnPerFrame = 5;    // degrees
constexpr int kCopyWidth = 64;
constexpr float kPi = 3.14159265f;

std::int32_t frame;

void paintDisc();

}  // namespace

int twisterMain() {
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  if (!InitSpriteSystem() || !InitKeyboardInput()) {
    ShowMessageBox("Error", "Sprite system can't be initialized", 0);
    return 0;
  }
  if (!InitSprite3DSystem()) {
    ShowMessageBox("Error", "Sprite3D system can't be initialized correctly", 0);
    return 0;
  }
  if (!OpenFullScreen(kScreenWidth, kScreenHeight, 32, "Sprite")) {
    ShowMessageBox("Error", "Can't open a 640*480 - 32 bit screen !", 0);
    return 0;
  }

  MakeSprite(0, kTextureSide, kTextureSide, kTextureSprite);
  BeginDrawing(SpriteTarget(0));
  paintDisc();
  EndDrawing();
  MakeSprite3D(0, 0);
  frame = 0;

  for (;;) {
    ClearFrame(MakeColour(85, 0, 85));
    if (Begin3DPass()) {
      TurnSprite3D(0, double(kTurnPerFrame) * frame, kTurnSet);
      for (int i = 0; i < kCopies; ++i) {
        const int xo = qj::roundEven(150.0 * std::sin((double(frame) * 2.0 + i) / 50.0));
        const int alpha = qj::roundEven(255.0 * std::sin(double(i) * double(kPi) / 256.0));
        // Shown first, then sized and turned for the next copy: copy 0 keeps the size
        // the last copy of the previous frame left.
        ShowSprite3D(0, xo + kCopyLeft, i, alpha);
        ScaleSprite3D(0, kCopyWidth, i / 2 + 32);
        TurnSprite3D(0, kTurnPerCopy, kTurnAdd);
      }
      End3DPass();
    }
    PresentFrame();
    ++frame;
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

namespace {

// The disc of radius just under 64, shaded by the arc cosine of the product of its unit
// direction's components, every step in 32-bit floats. The colour carries into green:
// v is 262..396, so red is v - 256 and green 86.
void paintDisc() {
  for (int y = 0; y < kTextureSide; ++y) {
    for (int x = 0; x < kTextureSide; ++x) {
      float fx = float(x - kDiscCentre), fy = float(y - kDiscCentre);
      float r = qj::toFloat(std::sqrt(double(fx) * double(fx) + double(fy) * double(fy)));
      if (r == 0.0f) r = 0.0001f;
      if (r >= kDiscRadius) continue;  // left black: transparent
      fx = qj::toFloat(double(fx) / double(r));
      fy = qj::toFloat(double(fy) / double(r));
      const float product = qj::toFloat(double(fx) * double(fy));
      const float angle = qj::toFloat(std::acos(double(product)));
      const int v = qj::roundEven(double(angle) * 128.0 + 128.0);
      PlotPixel(x, y, MakeColour(v, 85, v / 2));
    }
  }
}

}  // namespace
