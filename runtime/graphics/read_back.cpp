// Reading the back buffer: single pixels, and rectangles grabbed into sprites.
#include <algorithm>
#include <cstring>

#include "graphics/graphics_state.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

using i64 = std::int64_t;

// Sprite n as a black w x h surface in the screen's format, keeping its table entry (and
// with it anything that refers to the sprite) and its storage when the size is unchanged.
SurfaceEntry* freshSprite(int& sprite, int width, int height, PixelFormat format) {
  SurfaceEntry* entry = surfaces().find(HandleKind::Sprite, sprite);
  if (entry && entry->pixels.width == width && entry->pixels.height == height &&
      entry->pixels.format == format && entry->pixels.pitch == width * entry->pixels.bytesPerPixel()) {
    return entry;
  }
  Surface pixels = Surface::make(width, height, format);
  if (pixels.empty()) return nullptr;
  if (!entry) entry = surfaces().create(HandleKind::Sprite, sprite);
  if (!entry) return nullptr;
  entry->pixels = std::move(pixels);
  return entry;
}

}  // namespace

int ReadPixel(int x, int y) {
  Screen& screen = graphics().screen;
  if (!screen.open) return 0;
  const Surface& back = screen.back();
  if (x < 0 || y < 0 || x >= back.width || y >= back.height) return 0;
  return back.colourOf(back.pixelAt(x, y));
}

int GrabScreenToSprite(int sprite, int x, int y, int width, int height, int flags) {
  Screen& screen = graphics().screen;
  if (!screen.open || width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    return 0;
  const Surface& back = screen.back();
  SurfaceEntry* entry = freshSprite(sprite, width, height, back.format);
  if (!entry) return 0;
  Surface& to = entry->pixels;
  // The part of the rectangle on the screen is copied; the rest of the sprite is black.
  const i64 x0 = std::max<i64>(x, 0), y0 = std::max<i64>(y, 0);
  const i64 x1 = std::min<i64>(i64(x) + width, back.width), y1 = std::min<i64>(i64(y) + height, back.height);
  const std::size_t bpp = static_cast<std::size_t>(back.bytesPerPixel());
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
  if (x0 == x && y0 == y && x1 - x0 == width && y1 - y0 == height) {  // all on the screen
    const std::uint8_t* from = back.row(y) + static_cast<std::size_t>(x) * bpp;
    for (int r = 0; r < height; ++r, from += back.pitch) std::memcpy(to.row(r), from, rowBytes);
  } else {
    for (int r = 0; r < height; ++r) {
      std::uint8_t* out = to.row(r);
      const i64 sy = i64(y) + r;
      if (sy < y0 || sy >= y1 || x0 >= x1) {
        std::memset(out, 0, rowBytes);
        continue;
      }
      const std::size_t left = static_cast<std::size_t>(x0 - x) * bpp;
      const std::size_t inside = static_cast<std::size_t>(x1 - x0) * bpp;
      std::memset(out, 0, left);
      std::memcpy(out + left, back.row(static_cast<int>(sy)) + static_cast<std::size_t>(x0) * bpp, inside);
      std::memset(out + left + inside, 0, rowBytes - left - inside);
    }
  }
  entry->flags = flags;
  entry->keyColour = 0;
  entry->keyPixel = 0;
  ++entry->version;
  return sprite == 0 ? 1 : sprite;
}
