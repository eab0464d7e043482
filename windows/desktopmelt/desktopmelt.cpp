// desktopmelt: a picture of the desktop taken at start, shown in a borderless window over
// the whole screen, with red drops running down random columns until one reaches the
// bottom edge. Keys: Escape (whichever window has the focus) quits earlier.
#include <cstdint>
#include <vector>

#include <quickjolt/quickjolt.h>

namespace {

constexpr int kDropColour = 255;  // red
constexpr int kDropRadius = 7;
constexpr unsigned kBorderlessPopup = 0x80000000u;

}  // namespace

int desktopmeltMain() {
  ScanDesktops();
  const std::int32_t W = DesktopWidth(0);
  const std::int32_t H = DesktopHeight(0);
  // Without a display there is nothing to melt, and no drop could ever reach the bottom.
  if (W <= 0 || H <= 0) return 0;

  MakeImage(0, W, H);

  // The capture, before any window of ours exists.
  const HDC imageContext = BeginDrawing(ImageTarget(0));
  const HDC desktopContext = GetDC(GetDesktopWindow());
  BitBlt(imageContext, 0, 0, W, H, desktopContext, 0, 0, SRCCOPY);
  EndDrawing();
  ReleaseDC(GetDesktopWindow(), desktopContext);

  OpenAppWindow(0, 0, 0, W, H, "", kBorderlessPopup);
  BeginGadgetList(WindowHandle(0));
  MakeImageView(0, 0, 0, W, H, ImageHandle(0));

  std::vector<std::int32_t> dropRow(static_cast<std::size_t>(W), -1);
  bool finished = false;

  for (;;) {
    for (std::int32_t pick = 0; pick < W; ++pick) {
      const int k = RandomUpTo(W - 1);
      if (dropRow[k] < H) {
        BeginDrawing(ImageTarget(0));
        dropRow[k] += 1;
        FillCircle(k, dropRow[k], kDropRadius, kDropColour);
        EndDrawing();
      }
      if (dropRow[k] == H) finished = true;
    }
    SetImageViewImage(0, ImageHandle(0));
    NextWindowEvent();
    if (GetAsyncKeyState(VK_ESCAPE) != 0 || finished) break;
  }
  return 0;
}
