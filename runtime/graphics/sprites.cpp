// Sprites: off-screen pictures copied plain, keyed or blended to the back buffer.
#include <algorithm>

#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/blit.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

// A windowed screen counts as visible even without the focus; only a full screen needs it. The
// show functions test this before they touch the back buffer.
bool spritesHidden() {
  const Screen& s = graphics().screen;
  return !s.open || (s.fullScreen && !display().windowHasFocus(s.deviceWindow));
}

bool isDrawingTarget(int sprite) {
  const DrawingState& d = graphics().drawing;
  return d.kind == HandleKind::Sprite && d.number == sprite;
}

void show(int sprite, int x, int y, bool keyed) {
  SurfaceEntry* s = surfaces().find(HandleKind::Sprite, sprite);
  if (!s || spritesHidden()) return;
  // A sprite that is the drawing target can change between two shows without a new
  // version (through its pixel memory), so its runs are not kept.
  const KeyRuns* runs = nullptr;
  // Kept runs hold for one version and one key pixel. With null runs the copy is still keyed.
  if (keyed && !isDrawingTarget(sprite)) runs = s->keyRuns.runsFor(s->pixels, s->version, s->keyPixel);
  copySurface(graphics().screen.back(), s->pixels, x, y, keyed, s->keyPixel, runs);
}

}  // namespace


int InitSpriteSystem() { return operationFails(FailingOperation::InitSpriteSystem) ? 0 : 1; }

int MakeSprite(int sprite, int width, int height, int flags) {
  if (operationFails(FailingOperation::MakeSprite)) return 0;
  // The picture is made before the table is touched, so a size that gives no pixels returns 0
  // without creating an entry.
  Surface pixels = Surface::make(width, height, screenFormat());
  if (pixels.empty()) return 0;
  SurfaceEntry* s = surfaces().create(HandleKind::Sprite, sprite);
  if (!s) return 0;
  s->pixels = std::move(pixels);
  s->flags = flags;
  // 0 reports failure, so success for sprite 0 comes back as 1; the entry itself stays under
  // number 0.
  return sprite == 0 ? 1 : sprite;
}

void SetSpriteKeyColour(int sprite, int colour) {
  if (SurfaceEntry* s = surfaces().find(HandleKind::Sprite, sprite)) {
    s->keyColour = colour & 0xFFFFFF;
    s->keyPixel = s->pixels.pixelOf(s->keyColour);
    // The pixels are unchanged, but what was prepared from them under the old key must be made
    // again.
    ++s->version;
  }
}

void ShowSprite(int sprite, int x, int y) { show(sprite, x, y, false); }
void ShowSpriteKeyed(int sprite, int x, int y) { show(sprite, x, y, true); }

void ShowSpriteBlended(int sprite, int x, int y, int intensity) {
  const SurfaceEntry* s = surfaces().find(HandleKind::Sprite, sprite);
  if (!s || spritesHidden()) return;
  BlitRecord blit = placeBlit(graphics().screen.back(), x, y, s->pixels, BlitMode::Blend);
  // Zero and negative intensities blend as 1; no upper limit is applied here.
  blit.intensity = std::max(intensity, 1);
  runBlit(blit);
}

int SpritesOverlap(int a, int ax, int ay, int b, int bx, int by) {
  const SurfaceEntry* sa = surfaces().find(HandleKind::Sprite, a);
  const SurfaceEntry* sb = surfaces().find(HandleKind::Sprite, b);
  if (!sa || !sb) return 0;
  // 64-bit sums keep a position near the int limits from wrapping when the size is added.
  const std::int64_t aRight = std::int64_t(ax) + sa->pixels.width;
  const std::int64_t aBottom = std::int64_t(ay) + sa->pixels.height;
  const std::int64_t bRight = std::int64_t(bx) + sb->pixels.width;
  const std::int64_t bBottom = std::int64_t(by) + sb->pixels.height;
  // Right and bottom edges are exclusive: a 10-wide sprite at 0 misses one at 10 but meets one at
  // 9 if their rows overlap. Whole rectangles are compared, so key-coloured pixels count too.
  return ax < bRight && bx < aRight && ay < bBottom && by < aBottom;
}
