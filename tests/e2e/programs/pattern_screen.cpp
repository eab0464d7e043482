// A full screen of 320 x 240 whose every pixel differs from its neighbours, drawn once
// and presented until Escape, for the tests of the full screen's exact nearest scaling and
// its bars: pixel (x, y) is red x % 256, green y % 256, blue (128 + 64 * (x / 256) +
// 16 * (y / 256)) % 256. With QJ_PATTERN_DESKTOP=1 it takes the desktop's own size, shown
// 1:1. With QJ_PATTERN_STRETCH=whole it draws the pattern once and shows, every frame,
// the part (40, 30)-(240, 180) of it stretched over the whole front surface, as the
// programs that blit onto the front do; with QJ_PATTERN_STRETCH=patched it then copies
// the pattern's 32 x 24 pixels at (100, 100) onto the front's top-left, over that stretch;
// with QJ_PATTERN_STRETCH=presented it presents the back between the two, which makes the
// front the pattern itself again before the corner lands on it.
// Only the end-to-end tests start it.
#include <quickjolt/direct_surfaces.h>
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 320, kHeight = 240;

int patternMain() {
  InitKeyboardInput();
  int width = kWidth, height = kHeight;
  if (const char* desktop = std::getenv("QJ_PATTERN_DESKTOP"); desktop && std::strcmp(desktop, "1") == 0) {
    if (ScanDesktops() < 1) return 0;
    width = DesktopWidth(0);
    height = DesktopHeight(0);
  }
  if (!OpenFullScreen(width, height, 32, "Pattern")) return 0;
  const char* stretch = std::getenv("QJ_PATTERN_STRETCH");
  const bool stretched = stretch && std::strcmp(stretch, "whole") == 0;
  const bool presented = stretch && std::strcmp(stretch, "presented") == 0;
  const bool patched = presented || (stretch && std::strcmp(stretch, "patched") == 0);
  for (bool drawn = false;; drawn = true) {
    if (!drawn || !(stretched || patched)) {
      BeginDrawing(ScreenTarget());
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          FillBox(x, y, 1, 1, MakeColour(x % 256, y % 256, (128 + 64 * (x / 256) + 16 * (y / 256)) % 256));
      EndDrawing();
    }
    if (stretched || patched) {
      DDBLTFX effects{};
      effects.dwSize = sizeof(DDBLTFX);
      const RECT part{40, 30, 240, 180}, corner{0, 0, 32, 24}, patch{100, 100, 132, 124};
      ScreenFrontSurface()->Blt(nullptr, ScreenBackSurface(), &part, DDBLT_WAIT, &effects);
      if (presented) PresentFrame(0);
      if (patched) ScreenFrontSurface()->Blt(&corner, ScreenBackSurface(), &patch, DDBLT_WAIT, &effects);
      Sleep(16);
    } else {
      PresentFrame(1);
    }
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

}  // namespace

int main() { return qj::runProgram("pattern_screen", patternMain); }
