// Drawing targets and the 2D primitives on them.
#include <algorithm>

#include "graphics/graphics_state.h"
#include "graphics/pixels/pixel_runs.h"
#include "graphics/pixels/raster.h"
#include "graphics/window_hooks.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

Paint paintFor(const Surface& s, int colour) {
  return Paint{s.pixelOf(colour), (graphics().drawing.mode & kInvertDestination) != 0};
}

bool outlined() { return (graphics().drawing.mode & kOutlinedShapes) != 0; }

}  // namespace

int MakeColour(int red, int green, int blue) {
  // Plain arithmetic, without clamping: a component past 255 carries into the next one.
  return static_cast<int>(static_cast<std::uint32_t>(red) + static_cast<std::uint32_t>(green) * 256u +
                          static_cast<std::uint32_t>(blue) * 65536u);
}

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

void DrawLineBy(int x, int y, int dx, int dy, int colour) {
  if (Surface* s = drawingSurface())
    drawLine(*s, x, y, std::int64_t(x) + dx, std::int64_t(y) + dy, paintFor(*s, colour), false);
}

void FillBox(int x, int y, int width, int height, int colour) {
  GraphicsState& g = graphics();
  if (g.drawing.kind == HandleKind::ScreenBack && g.screen.open && g.screen.clearPending &&
      !(g.drawing.mode & (kInvertDestination | kOutlinedShapes)) &&
      paintRowsOverClear(g.screen, x, y, width, height, colour))
    return;
  // The state is looked up once, and a solid box is painted right here: a frame may draw
  // boxes by the hundred, most of them a few pixels.
  Surface* s = drawingSurface(g);
  if (!s) return;
  const Paint paint{s->pixelOf(colour), (g.drawing.mode & kInvertDestination) != 0};
  if (g.drawing.mode & kOutlinedShapes) fillBox(*s, x, y, width, height, paint, true);
  else fillSolidBox(*s, x, y, width, height, paint);
}

void FillCircle(int x, int y, int radius, int colour) {
  if (Surface* s = drawingSurface()) fillCircle(*s, x, y, radius, paintFor(*s, colour), outlined());
}

void SetFrontColour(int colour) { graphics().drawing.front = colour & 0xFFFFFF; }

void SetDrawingMode(int flags) { graphics().drawing.mode = flags; }
