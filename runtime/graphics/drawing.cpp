// Drawing targets and the 2D primitives on them.
#include <algorithm>

#include "graphics/graphics_state.h"
#include "graphics/pixels/pixel_runs.h"
#include "graphics/pixels/raster.h"
#include "graphics/window_hooks.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

// Reads the mode afresh for each primitive, so SetDrawingMode affects the very next one.
Paint paintFor(const Surface& s, int colour) {
  return Paint{s.pixelOf(colour), (graphics().drawing.mode & kInvertDestination) != 0};
}

bool outlined() { return (graphics().drawing.mode & kOutlinedShapes) != 0; }

}  // namespace

Target ScreenTarget() {
  return graphics().screen.open ? encodeHandle(HandleKind::ScreenBack, 0) : 0;
}

Target SpriteTarget(int sprite) {
  return surfaces().find(HandleKind::Sprite, sprite) ? encodeHandle(HandleKind::Sprite, sprite) : 0;
}

int BeginDrawing(Target target) {
  DrawingState& d = graphics().drawing;
  d = DrawingState();
  const DecodedHandle h = decodeHandle(target);
  SurfaceEntry* entry = resolveTarget(h.kind, h.number);
  if (!entry) return 0;
  d.kind = h.kind;
  d.number = h.number;
  ++entry->version;
  if (h.kind == HandleKind::Window) bringClientUpToDate(*entry);
  // The target's handle doubles as its device context.
  return static_cast<int>(encodeHandle(h.kind, h.number));
}

void EndDrawing() {
  DrawingState& d = graphics().drawing;
  SurfaceEntry* entry = resolveTarget(d.kind, d.number);
  const DrawingState ended = d;
  d = DrawingState();
  if (!entry) return;
  ++entry->version;
  // What was drawn into a window's client area shows when the drawing ends.
  if (ended.kind == HandleKind::Window) paintWindow(ended.number);
}

void PlotPixel(int x, int y, int colour) {
  if (Surface* s = drawingSurface()) plotPixel(*s, x, y, paintFor(*s, colour));
}

void DrawLineBetween(int x1, int y1, int x2, int y2, int colour) {
  if (Surface* s = drawingSurface()) drawLine(*s, x1, y1, x2, y2, paintFor(*s, colour), true);
}

void DrawLineBetween(int x1, int y1, int x2, int y2) {
  DrawLineBetween(x1, y1, x2, y2, graphics().drawing.front);
}

// The end point is summed in 64 bits, since x + dx can pass the range of int.
void DrawLineBy(int x, int y, int dx, int dy, int colour) {
  if (Surface* s = drawingSurface())
    drawLine(*s, x, y, std::int64_t(x) + dx, std::int64_t(y) + dy, paintFor(*s, colour), false);
}

namespace {

// Every FillBox that is not a plain box on a back buffer already cleared.
[[gnu::noinline]] void fillBoxInGeneral(int x, int y, int width, int height, int colour) {
  GraphicsState& g = graphics();
  if (g.drawing.kind == HandleKind::ScreenBack && g.screen.open && g.screen.clearPending &&
      !(g.drawing.mode & (kInvertDestination | kOutlinedShapes)) &&
      paintRowsOverClear(g.screen, x, y, width, height, colour))
    return;
  Surface* s = drawingSurface(g);
  if (!s) return;
  const Paint paint{s->pixelOf(colour), (g.drawing.mode & kInvertDestination) != 0};
  if (g.drawing.mode & kOutlinedShapes) fillBox(*s, x, y, width, height, paint, true);
  else fillSolidBox(*s, x, y, width, height, paint);
}

// One row of a few pixels wholly on the surface: two stores at most.
template <class P>
[[gnu::always_inline]] inline bool paintShortRow(Surface& s, int x, int y, int width, std::uint32_t pixel) {
  if (width > kShortRun<P> || x > s.width - width || y >= s.height) return false;
  setShortRun(reinterpret_cast<P*>(s.row(y)) + x, width, pixel);
  return true;
}

// The usual box of a frame that draws them by the hundred, a short solid row on a back
// buffer whose clear is written, painted in the fewest steps; false for any other box.
[[gnu::always_inline]] inline bool paintUsualBox(int x, int y, int width, int height, int colour) {
  GraphicsState* g = detail::runningState ? detail::runningState->areaIfMade<GraphicsState>() : nullptr;
  if (!g || g->drawing.kind != HandleKind::ScreenBack || !g->screen.open || g->screen.clearPending ||
      (g->drawing.mode & (kInvertDestination | kOutlinedShapes)) || height != 1 || x < 0 || y < 0 || width <= 0)
    return false;
  Surface& s = g->screen.backEntry->pixels;
  const std::uint32_t pixel = s.pixelOf(colour);
  return s.format == PixelFormat::Rgb888 ? paintShortRow<std::uint32_t>(s, x, y, width, pixel)
                                         : paintShortRow<std::uint16_t>(s, x, y, width, pixel);
}

}  // namespace

// The usual box costs no more than its checks and its stores; the general case is set up
// in a call of its own.
void FillBox(int x, int y, int width, int height, int colour) {
  if (!paintUsualBox(x, y, width, height, colour)) fillBoxInGeneral(x, y, width, height, colour);
}

void FillCircle(int x, int y, int radius, int colour) {
  if (Surface* s = drawingSurface()) fillCircle(*s, x, y, radius, paintFor(*s, colour), outlined());
}

void SetFrontColour(int colour) { graphics().drawing.front = colour & 0xFFFFFF; }

// Replaces the whole set of flags, so modes to be combined must come in one call.
void SetDrawingMode(int flags) { graphics().drawing.mode = flags; }
