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
  return s ? s->storage.data() : nullptr;
}

int PixelBufferPitch() {
  const Surface* s = drawingSurface();
  return s ? s->pitch : 0;
}
