// Device contexts: a drawing target's handle (as BeginDrawing returns it), a window's
// client area, or the whole desktop, whose pixels the device reads. BitBlt copies
// between them.
#include <algorithm>

#include "core/runtime_state.h"
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/window_hooks.h"
#include "graphics/pixels/image_copies.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

const Handle kDesktop = encodeHandle(HandleKind::Desktop, 0);

// Reads the part of the w x h rectangle at (sx, sy) that lies on the desktop and copies
// it to the matching place of `dest`.
int copyFromDesktop(Surface& dest, int x, int y, int width, int height, int sx, int sy) {
  const auto mode = display().desktop();
  if (!mode) return 0;
  const std::int64_t left = std::max(sx, 0), top = std::max(sy, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t(sx) + width, mode->width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(sy) + height, mode->height);
  if (left >= right || top >= bottom) return 1;
  // A capture of the whole surface (a desktop-sized image) is read straight into it: a
  // second picture of the desktop's size would be held only to be copied.
  const std::int64_t intoX = x + (left - sx), intoY = y + (top - sy);
  if (intoX == 0 && intoY == 0 && right - left == dest.width && bottom - top == dest.height)
    return display().readDesktop(static_cast<int>(left), static_cast<int>(top), dest) ? 1 : 0;
  Surface part = Surface::make(static_cast<int>(right - left), static_cast<int>(bottom - top), dest.format);
  if (part.empty() || !display().readDesktop(static_cast<int>(left), static_cast<int>(top), part)) return 0;
  copyRect(dest, intoX, intoY, part, 0, 0, part.width, part.height);
  return 1;
}

}  // namespace

HWND GetDesktopWindow() { return kDesktop; }

HDC GetDC(HWND window) {
  if (operationFails(FailingOperation::GetDC)) return 0;
  if (window == kDesktop) return kDesktop;
  const DecodedHandle h = decodeHandle(window);
  return h.kind == HandleKind::Window && runtime().surfaces().find(h.kind, h.number) ? window : 0;
}

int ReleaseDC(HWND, HDC dc) { return dc != 0 ? 1 : 0; }

int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
           std::uint32_t rop) {
  if (rop != SRCCOPY || width <= 0 || height <= 0 || operationFails(FailingOperation::BitBlt)) return 0;
  // The screen's device context reaches its back buffer's pixels: a pending clear first.
  if (Screen& screen = graphics().screen; screen.open && screen.clearPending) screen.writePendingClear();
  SurfaceEntry* to = runtime().surfaces().find(dest);
  if (!to) return 0;
  if (decodeHandle(dest).kind == HandleKind::Window) bringClientUpToDate(*to);
  if (source == kDesktop) return copyFromDesktop(to->pixels, x, y, width, height, sx, sy);
  SurfaceEntry* from = runtime().surfaces().find(source);
  if (!from) return 0;
  if (decodeHandle(source).kind == HandleKind::Window) bringClientUpToDate(*from);
  if (from == to) {  // onto itself: from the pixels as they were
    const Surface before = from->pixels;
    copyRect(to->pixels, x, y, before, sx, sy, width, height);
  } else {
    copyRect(to->pixels, x, y, from->pixels, sx, sy, width, height);
  }
  return 1;
}
