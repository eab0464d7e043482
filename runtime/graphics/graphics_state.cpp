#include "graphics/graphics_state.h"

#include "core/lifecycle.h"
#include "device/device.h"

namespace qj {

GraphicsState* graphicsState = nullptr;

namespace {
// Target values: kind in the bits above 32, the object number below.
constexpr int kKindShift = 32;
}  // namespace

GraphicsState& makeGraphics() {
  if (!graphicsState) graphicsState = new GraphicsState();
  return *graphicsState;
}

void resetGraphics() {
  GraphicsState& g = graphics();
  if (g.screen.open && g.screen.fullScreen) device().closeWindow(g.screen.deviceWindow);
  g = GraphicsState();
  resetFonts();
}

PixelFormat screenFormat() {
  const Screen& s = graphics().screen;
  return s.open ? s.back.format : PixelFormat::Rgb888;
}

Target encodeTarget(TargetKind kind, int number) {
  return (static_cast<Target>(kind) << kKindShift) | static_cast<std::uint32_t>(number);
}

Surface* resolveTarget(TargetKind kind, int number) {
  GraphicsState& g = graphics();
  switch (kind) {
    case TargetKind::Screen: return g.screen.open ? &g.screen.back : nullptr;
    case TargetKind::Sprite: {
      Sprite* s = g.sprites.find(number);
      return s ? &s->pixels : nullptr;
    }
    case TargetKind::Image: return imageSurface(number);
    case TargetKind::None: break;
  }
  return nullptr;
}

}  // namespace qj
