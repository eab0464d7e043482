// The full screen's front and back surfaces as objects the program blits between.
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/stretch.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

PixelRect rectOr(const RECT* rect, const Surface& surface) {
  if (!rect) return {0, 0, surface.width, surface.height};
  return {rect->left, rect->top, rect->right, rect->bottom};
}

}  // namespace

IDirectDrawSurface7* ScreenFrontSurface() {
  static IDirectDrawSurface7 front(true);
  graphics().frontSurfaceTaken = true;
  return &front;
}

IDirectDrawSurface7* ScreenBackSurface() {
  static IDirectDrawSurface7 back(false);
  return &back;
}

HRESULT IDirectDrawSurface7::Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect,
                                 DWORD flags, const DDBLTFX* effects) {
  const Screen& screen = graphics().screen;
  // Without any screen the frame cycle of a program that shows its frames this way has
  // nowhere to go: it ends as PresentFrame ends one.
  if (!screen.open && front_) endProgram(0);
  if (!screen.open || !screen.fullScreen) return DDERR_SURFACELOST;
  if (!source) return DDERR_INVALIDPARAMS;
  if (flags & ~DWORD{DDBLT_WAIT}) return DDERR_UNSUPPORTED;
  if (effects && effects->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;

  Device& d = device();
  // In the background the surfaces are out of reach (their pixels are kept); a blit onto
  // the front is then a frame that shows nothing.
  if (!d.windowHasFocus(screen.deviceWindow)) {
    if (front_) d.presentHidden(screen.deviceWindow);
    return DDERR_SURFACELOST;
  }
  SurfaceEntry& to = *(front_ ? screen.frontEntry : screen.backEntry);
  const SurfaceEntry& from = *(source->front_ ? screen.frontEntry : screen.backEntry);
  const PixelRect toRect = rectOr(destRect, to.pixels);
  const PixelRect fromRect = rectOr(sourceRect, from.pixels);
  if (!rectInside(toRect, to.pixels) || !rectInside(fromRect, from.pixels)) return DDERR_INVALIDRECT;

  stretchSurface(to.pixels, toRect, from.pixels, fromRect);
  ++to.version;
  if (front_) d.showPixels(screen.deviceWindow, to.pixels);
  return DD_OK;
}
