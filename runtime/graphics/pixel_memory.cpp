// Direct access to the current target's pixel memory.
#include "graphics/graphics_state.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

int PixelBufferFormat() {
  const Surface* s = drawingSurface();
  if (!s) return kPixelNone;
  return s->format == PixelFormat::Rgb888 ? kPixelXrgb32 : kPixel565;
}

std::uint8_t* PixelBufferAddress() {
  Surface* s = drawingSurface();
  if (!s) return nullptr;
  // The program may write the pixels through this address from now on.
  const DrawingState& d = graphics().drawing;
  if (SurfaceEntry* entry = resolveTarget(d.kind, d.number)) ++entry->version;
  return s->storage.data();
}

int PixelBufferPitch() {
  const Surface* s = drawingSurface();
  return s ? s->pitch : 0;
}
