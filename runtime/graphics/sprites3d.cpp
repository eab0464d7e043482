// 3D sprites: texture sprites drawn as scaled, turned or warped quads into the back
// buffer during a 3D pass.
#include <cmath>

#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/quad_raster.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

Sprites3DState& state() { return graphics().sprites3d; }

// As for 2D sprites, nothing is drawn while a full screen is in the background.
bool screenShown() {
  const Screen& s = graphics().screen;
  return s.open && (!s.fullScreen || display().windowHasFocus(s.deviceWindow));
}

// The texture sprite's texels as they stand now: prepared again whenever its pixels may
// have changed since the last show, and always while it is being drawn on.
QuadTexture texelsOf(int number, const SurfaceEntry& entry) {
  QuadTexelCache& cache = state().texels[number];
  const Surface& pixels = entry.pixels;
  const DrawingState& drawing = graphics().drawing;
  const bool beingDrawn = drawing.kind == HandleKind::Sprite && drawing.number == number;
  if (beingDrawn || cache.entry != &entry || cache.version != entry.version ||
      cache.keyPixel != entry.keyPixel || cache.width != pixels.width ||
      cache.height != pixels.height) {
    cache.uniform = prepareQuadTexels(pixels, entry.keyPixel, cache.texels);
    cache.opaque = quadOpaqueBoundsOf(cache.texels.data(), pixels.width, pixels.height);
    cache.entry = &entry;
    cache.version = entry.version;
    cache.keyPixel = entry.keyPixel;
    cache.width = pixels.width;
    cache.height = pixels.height;
  }
  // Prepared texels are transparent or opaque.
  return QuadTexture{pixels.width, pixels.height, cache.texels.data(), cache.uniform, true, &cache.opaque};
}

// Sine and cosine of a turn, exact at the quarter turns.
void turnOf(double degrees, double& sine, double& cosine) {
  if (degrees == 0) { sine = 0; cosine = 1; return; }
  if (degrees == 90) { sine = 1; cosine = 0; return; }
  if (degrees == 180) { sine = 0; cosine = -1; return; }
  if (degrees == 270) { sine = -1; cosine = 0; return; }
  const double radians = degrees * (M_PI / 180.0);
  sine = std::sin(radians);
  cosine = std::cos(radians);
}

// The quad's corners on the screen for a show at (x, y).
QuadCorners cornersOf(const Sprite3D& s, const Surface& texture, int x, int y) {
  QuadCorners c;
  if (s.shape == Sprite3D::Shape::Warped) {
    // Warped corners name the corner pixels, and the quad takes them in: each corner
    // moves to its pixel's far side from the quad's centre, so that corners (0, 0) and
    // (w - 1, h - 1) cover w x h pixels.
    const double cx = (s.warp[0].x + s.warp[1].x + s.warp[2].x + s.warp[3].x) / 4;
    const double cy = (s.warp[0].y + s.warp[1].y + s.warp[2].y + s.warp[3].y) / 4;
    auto side = [](double v, double centre) { return v > centre ? 1.0 : v < centre ? 0.0 : 0.5; };
    for (int i = 0; i < 4; ++i)
      c[i] = QuadPoint{s.warp[i].x + side(s.warp[i].x, cx), s.warp[i].y + side(s.warp[i].y, cy)};
  } else {
    const double w = s.shape == Sprite3D::Shape::Scaled ? s.width : texture.width;
    const double h = s.shape == Sprite3D::Shape::Scaled ? s.height : texture.height;
    c = {QuadPoint{0, 0}, QuadPoint{w, 0}, QuadPoint{w, h}, QuadPoint{0, h}};
  }
  double sine, cosine;
  turnOf(s.degrees, sine, cosine);
  const double cx = (c[0].x + c[1].x + c[2].x + c[3].x) / 4;
  const double cy = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
  for (QuadPoint& p : c) {
    // Screen y grows downwards, so this turns clockwise as seen.
    const double dx = p.x - cx, dy = p.y - cy;
    p.x = double(x) + cx + dx * cosine - dy * sine;
    p.y = double(y) + cy + dx * sine + dy * cosine;
  }
  return c;
}

}  // namespace

int InitSprite3DSystem() { return operationFails(FailingOperation::InitSprite3DSystem) ? 0 : 1; }

int MakeSprite3D(int sprite3d, int texture) {
  if (operationFails(FailingOperation::MakeSprite3D)) return 0;
  const SurfaceEntry* t = surfaces().find(HandleKind::Sprite, texture);
  if (!t || (t->flags & kTextureSprite) == 0) return 0;
  Sprite3D* s = state().sprites.create(sprite3d);
  if (!s) return 0;
  s->texture = texture;
  return sprite3d == 0 ? 1 : sprite3d;
}

int Begin3DPass() {
  Sprites3DState& st = state();
  st.inPass = false;
  if (operationFails(FailingOperation::Begin3DPass) || !screenShown()) return 0;
  st.inPass = true;
  return 1;
}

void End3DPass() { state().inPass = false; }

void ShowSprite3D(int sprite3d, int x, int y, int alpha) {
  Sprites3DState& st = state();
  if (!st.inPass || !screenShown()) return;
  const Sprite3D* s = st.sprites.find(sprite3d);
  if (!s) return;
  const SurfaceEntry* texture = surfaces().find(HandleKind::Sprite, s->texture);
  if (!texture) return;
  QuadStyle style = st.style;
  style.alpha = alpha & 0xFF;
  drawQuad(graphics().screen.back(), texelsOf(s->texture, *texture),
           cornersOf(*s, texture->pixels, x, y), style);
}

void SetSprite3DQuality(int quality) {
  state().style.filter = quality == 0 ? QuadFilter::Nearest : QuadFilter::Bilinear;
}

void WarpSprite3D(int sprite3d, double x0, double y0, double x1, double y1, double x2,
                  double y2, double x3, double y3) {
  if (Sprite3D* s = state().sprites.find(sprite3d)) {
    s->shape = Sprite3D::Shape::Warped;
    s->warp = {QuadPoint{x0, y0}, QuadPoint{x1, y1}, QuadPoint{x2, y2}, QuadPoint{x3, y3}};
  }
}

void ScaleSprite3D(int sprite3d, int width, int height) {
  if (Sprite3D* s = state().sprites.find(sprite3d)) {
    s->shape = Sprite3D::Shape::Scaled;
    s->width = width;
    s->height = height;
  }
}

void TurnSprite3D(int sprite3d, double degrees, int mode) {
  Sprite3D* s = state().sprites.find(sprite3d);
  if (!s || !std::isfinite(degrees)) return;
  // Kept within one turn, so that an angle that grows every frame keeps its precision.
  double angle = std::fmod((mode == kTurnAdd ? s->degrees : 0.0) + std::fmod(degrees, 360.0), 360.0);
  if (angle < 0) angle += 360.0;
  s->degrees = angle;
}

void SetSprite3DBlending(int source, int destination) {
  if (!isBlendFactor(source) || !isBlendFactor(destination)) return;
  QuadStyle& style = state().style;
  style.source = static_cast<BlendFactor>(source);
  style.destination = static_cast<BlendFactor>(destination);
}
