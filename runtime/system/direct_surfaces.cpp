// The full screen's front and back surfaces as objects the program blits between.
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/blit.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

// A rectangle of the blit, or the whole surface for none; false when it is empty or not
// wholly inside the surface (without a clipper, as DirectDraw has it).
bool rectOn(const RECT* rect, const Surface& surface, BlitRect& placed) {
  if (!rect) {
    placed = BlitRect{0, 0, surface.width, surface.height};
    return true;
  }
  placed = BlitRect{rect->left, rect->top, std::int64_t(rect->right) - rect->left,
                    std::int64_t(rect->bottom) - rect->top};
  return rect->left >= 0 && rect->top >= 0 && placed.width > 0 && placed.height > 0 &&
         rect->right <= surface.width && rect->bottom <= surface.height;
}

// Stretches `from` of `source` over `to` of `dest`. Within one surface the rectangles may
// overlap: the source is then read from a copy of it.
void stretch(Surface& dest, const BlitRect& to, const Surface& source, const BlitRect& from) {
  if (&dest != &source) {
    runBlit(placeStretch(dest, to, source, from));
    return;
  }
  Surface copy = Surface::make(int(from.width), int(from.height), source.format);
  runBlit(placeBlit(copy, -from.x, -from.y, source, BlitMode::Copy));
  runBlit(placeStretch(dest, to, copy, BlitRect{0, 0, from.width, from.height}));
}

}  // namespace

IDirectDrawSurface7* ScreenFrontSurface() {
  static IDirectDrawSurface7 front(true);
  GraphicsState& g = graphics();
  g.frontSurfaceTaken = true;
  if (g.screen.open && g.screen.fullScreen) frontBuffer(g.screen);
  return &front;
}

IDirectDrawSurface7* ScreenBackSurface() {
  static IDirectDrawSurface7 back(false);
  return &back;
}

HRESULT IDirectDrawSurface7::Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect,
                                 DWORD flags, const DDBLTFX* effects) {
  Screen& screen = graphics().screen;
  // Without any screen the frame cycle of a program that shows its frames this way has
  // nowhere to go: it ends as PresentFrame ends one.
  if (!screen.open && front_) endProgram(0);
  if (!screen.open || !screen.fullScreen) return DDERR_SURFACELOST;
  if (!source) return DDERR_INVALIDPARAMS;
  if (flags & ~DWORD{DDBLT_WAIT}) return DDERR_UNSUPPORTED;
  if (effects && effects->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;

  DisplayDevice& d = display();
  // In the background the surfaces are out of reach (their pixels are kept); a blit onto
  // the front is then a frame that shows nothing.
  if (!d.windowHasFocus(screen.deviceWindow)) {
    if (front_) notePresentHidden(screen.deviceWindow);
    return DDERR_SURFACELOST;
  }
  if (screen.clearPending) screen.writePendingClear();
  Surface& back = screen.backEntry->pixels;
  BlitRect toRect, fromRect;
  if (!rectOn(destRect, front_ ? frontBufferEntry(screen).pixels : back, toRect) ||
      !rectOn(sourceRect, source->front_ ? frontBufferEntry(screen).pixels : back, fromRect))
    return DDERR_INVALIDRECT;

  // The whole front stretched from the back: where the display can show that frame as it
  // makes it, and give it back, the front need not hold it too.
  const bool wholeFront = toRect.x == 0 && toRect.y == 0 && toRect.width == back.width && toRect.height == back.height;
  if (kDisplaysShowStretchedFrames && front_ && !source->front_ && wholeFront &&
      d.showStretched(screen.deviceWindow, back, int(fromRect.x), int(fromRect.y), int(fromRect.width),
                      int(fromRect.height), back.width, back.height)) {
    SurfaceEntry& front = frontBufferEntry(screen);
    ++front.version;
    if (d.canReadShownFrame(screen.deviceWindow, back.width, back.height, back.format)) {
      leaveFrontToDisplay(screen);
      return DD_OK;
    }
    // A display that cannot give the frame back: the front keeps its own copy after all.
    stretch(front.pixels, toRect, back, fromRect);
    screen.frontInDisplay = false;
    return DD_OK;
  }
  SurfaceEntry& to = front_ ? frontBuffer(screen) : *screen.backEntry;
  const SurfaceEntry& from = source->front_ ? frontBuffer(screen) : *screen.backEntry;
  stretch(to.pixels, toRect, from.pixels, fromRect);
  ++to.version;
  if (front_) d.showPixels(screen.deviceWindow, to.pixels);
  return DD_OK;
}
