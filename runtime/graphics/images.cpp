// Images: off-screen pictures in the screen's format, drawn on through ImageTarget and
// drawn onto the current target, scaled, with DrawImageScaled.
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/image_copies.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

int MakeImage(int image, int width, int height) {
  if (image < -1 || operationFails(FailingOperation::MakeImage)) return 0;
  Surface pixels = Surface::make(width, height, screenFormat());
  if (pixels.empty()) return 0;
  int number = image;
  SurfaceEntry* entry = surfaces().create(HandleKind::Image, number);
  if (!entry) return 0;
  entry->pixels = std::move(pixels);
  return image == -1 ? number : static_cast<int>(encodeHandle(HandleKind::Image, number));
}

void DropImage(int image) { surfaces().drop(HandleKind::Image, image); }

Handle ImageHandle(int image) {
  return surfaces().find(HandleKind::Image, image) ? encodeHandle(HandleKind::Image, image) : 0;
}

Target ImageTarget(int image) { return ImageHandle(image); }

void DrawImageScaled(Handle image, int x, int y, int width, int height) {
  Surface* target = drawingSurface();
  const DecodedHandle h = decodeHandle(image);
  SurfaceEntry* source = h.kind == HandleKind::Image ? surfaces().find(h.kind, h.number) : nullptr;
  if (!target || !source) return;
  const bool notOr = (graphics().drawing.mode & kInvertDestination) != 0;
  if (&source->pixels == target) {  // an image drawn onto itself reads it as it was
    const Surface before = source->pixels;
    drawScaled(*target, x, y, width, height, before, notOr);
  } else {
    drawScaled(*target, x, y, width, height, source->pixels, notOr);
  }
}
