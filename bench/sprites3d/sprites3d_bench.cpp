// The 3D pass against pixman and SDL2's software renderer: 256 quads of 64 x 64 opaque
// textures, turned 5..355 degrees and scaled 0.75..1.5, drawn into an 800 x 600 32-bit
// surface with nearest and bilinear texels, opaque and at alpha 128. The figure is
// Mpix/s of destination quad area (the quads lie wholly on the surface), the median of
// repetitions taken in turns, so that a busy machine slows all three alike. After it,
// the frames of twister, glyphrain and zoomtitle at 1920 x 1080 under the headless device.
#include <SDL2/SDL.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

#include "core/surface.h"
#include "device/headless/headless_device.h"
#include "graphics/pixels/quad_raster.h"

// No header declares these, so each name and its empty parameter list must match the definition
// linked in, or the link fails.
int twisterMain();
int glyphrainMain();
int zoomtitleMain();

namespace {

constexpr int kWidth = 800, kHeight = 600, kSide = 64, kQuads = 256;
constexpr int kPassesPerRepetition = 8, kRepetitions = 9;

struct Quad {
  double cx, cy, degrees, scale;
};

struct Column {
  const char* name;
  bool bilinear;
  int alpha;
};
// The column number is also the second index of figures in main, whose loops run to a literal 4.
// Pixman::pass tells only 255 from the rest, so an alpha other than 128 would also need a new mask
// there.
constexpr Column kColumns[] = {{"nearest opaque", false, 255}, {"nearest alpha", false, 128},
                               {"bilinear opaque", true, 255}, {"bilinear alpha", true, 128}};

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values (four values give v[2]), and an empty list gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Returns the time of all kPassesPerRepetition passes together, so a rate made from it must
// multiply the work of one pass by that count.
double seconds(const std::function<void()>& pass) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPassesPerRepetition; ++i) pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Corners run top left, top right, bottom right, bottom left before the turn. With y pointing
// down, positive degrees turn clockwise: at 90 degrees and scale 1 the offset (-32, -32) becomes
// (32, -32), so the top left corner lands top right.
qj::QuadCorners cornersOf(const Quad& q) {
  const double half = kSide * q.scale / 2, r = q.degrees * M_PI / 180;
  const double c = std::cos(r), s = std::sin(r);
  const double dx[4] = {-half, half, half, -half}, dy[4] = {-half, -half, half, half};
  qj::QuadCorners out;
  for (int i = 0; i < 4; ++i) out[i] = {q.cx + dx[i] * c - dy[i] * s, q.cy + dx[i] * s + dy[i] * c};
  return out;
}

// ---- Ours ----
struct Ours {
  qj::Surface dest = qj::Surface::make(kWidth, kHeight, qj::PixelFormat::Rgb888);
  std::vector<std::uint32_t> texels;
  explicit Ours(const std::vector<std::uint32_t>& argb) : texels(argb) {}
  void pass(const std::vector<Quad>& quads, const Column& c) {
    qj::QuadStyle style;
    style.filter = c.bilinear ? qj::QuadFilter::Bilinear : qj::QuadFilter::Nearest;
    style.alpha = c.alpha;
    const qj::QuadTexture t{kSide, kSide, texels.data()};
    for (const Quad& q : quads) qj::drawQuad(dest, t, cornersOf(q), style);
  }
};

// ---- pixman: affine transform, OVER, a solid mask for the alpha ----
struct Pixman {
  // The pixman images only borrow these two vectors' memory. Members outlive the destructor's
  // body, so the pixels are still there when the images are released.
  std::vector<std::uint32_t> destPixels = std::vector<std::uint32_t>(kWidth * kHeight);
  std::vector<std::uint32_t> sourcePixels;
  pixman_image_t *dest, *source, *mask;
  explicit Pixman(const std::vector<std::uint32_t>& argb) : sourcePixels(argb) {
    dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, destPixels.data(), kWidth * 4);
    source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, sourcePixels.data(), kSide * 4);
    // Channels are 16 bits wide: 0x8080 is 128 * 257, the same fraction as 128 of 255. Only the
    // mask's alpha counts here, so its colour can stay zero.
    const pixman_color_t half{0, 0, 0, 0x8080};
    mask = pixman_image_create_solid_fill(&half);
  }
  ~Pixman() {
    pixman_image_unref(dest);
    pixman_image_unref(source);
    pixman_image_unref(mask);
  }
  void pass(const std::vector<Quad>& quads, const Column& c) {
    pixman_image_set_filter(source, c.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (const Quad& q : quads) {
      // Destination to source: about the centre, turned back and scaled down.
      pixman_f_transform forward;
      // Each step applies after those before it: the texture's centre (32, 32) goes to the origin,
      // is scaled and turned there, then moves to (cx, cy). Another order would turn the quad
      // about the wrong point.
      pixman_f_transform_init_translate(&forward, -kSide / 2.0, -kSide / 2.0);
      pixman_f_transform_scale(&forward, nullptr, q.scale, q.scale);
      const double r = q.degrees * M_PI / 180;
      pixman_f_transform_rotate(&forward, nullptr, std::cos(r), std::sin(r));
      pixman_f_transform_translate(&forward, nullptr, q.cx, q.cy);
      pixman_f_transform inverse;
      pixman_f_transform_invert(&inverse, &forward);
      pixman_transform t;
      pixman_transform_from_pixman_f_transform(&t, &inverse);
      pixman_image_set_transform(source, &t);
      // Half the diagonal, with 0.7072 just above 1/sqrt(2), so the box holds the quad at any
      // angle. At scale 1 and cx 400, reach is 45.26, x0 is 354 and side 92, ending at 446, past
      // the 445.26 needed; the added 1 makes up for the floor.
      const double reach = kSide * q.scale * 0.7072;
      const int x0 = int(std::floor(q.cx - reach)), y0 = int(std::floor(q.cy - reach));
      const int side = int(std::ceil(2 * reach)) + 1;
      // The source offset equals the destination offset because the transform expects destination
      // coordinates. Box pixels that map outside the texture read as transparent, and OVER leaves
      // them as they were.
      pixman_image_composite32(PIXMAN_OP_OVER, source, c.alpha == 255 ? nullptr : mask, dest, x0, y0,
                               0, 0, x0, y0, side, side);
    }
  }
};

// ---- SDL2's software renderer ----
struct Sdl {
  // The renderer draws into dest, so dest must be declared first, and the destructor frees it
  // last.
  SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(dest);
  SDL_Texture* textures[2] = {nullptr, nullptr};  // nearest, linear
  explicit Sdl(std::vector<std::uint32_t> argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), kSide, kSide, 32, kSide * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    for (int quality = 0; quality < 2; ++quality) {
      // SDL reads this hint when a texture is created, hence one texture for each filter, with the
      // hint set before each creation.
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, quality ? "1" : "0");
      textures[quality] = SDL_CreateTextureFromSurface(renderer, s);
      SDL_SetTextureBlendMode(textures[quality], SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(s);
  }
  ~Sdl() {
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(dest);
  }
  void pass(const std::vector<Quad>& quads, const Column& c) {
    SDL_Texture* t = textures[c.bilinear ? 1 : 0];
    // The alpha stays with the texture, and the opaque and alpha columns share one, so every pass
    // sets it anew.
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(c.alpha));
    for (const Quad& q : quads) {
      const double side = kSide * q.scale;
      const SDL_FRect to{float(q.cx - side / 2), float(q.cy - side / 2), float(side), float(side)};
      // The rectangle is the unturned quad; a null centre turns it about its middle, clockwise and
      // in degrees, as cornersOf does.
      SDL_RenderCopyExF(renderer, t, nullptr, &to, q.degrees, nullptr, SDL_FLIP_NONE);
    }
    // SDL may queue draw commands; flushing here keeps the drawing itself inside the timed call.
    SDL_RenderFlush(renderer);
  }
};

// CPU time of this thread, which a busy machine's other work does not add to.
double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// A program's frame under the headless device at 1920 x 1080 x 32 in ms, the median over
// the frames past the first few: as real time, and as this thread's CPU time.
struct FrameTime {
  double realMillis, cpuMillis;
};
FrameTime frameTimeOf(int (*entry)(), int frames) {
  qj::HeadlessOptions options;
  options.maxFrames = frames;
  options.desktop = qj::DesktopMode{1920, 1080, 32, 60};
  std::vector<double> cpuAt;
  // The clock counts the thread this callback runs on, and each entry is a running total, not one
  // frame's cost.
  options.onFrame = [&](const qj::Frame&) { cpuAt.push_back(threadCpuMicros()); };
  const qj::HeadlessResult r = qj::runHeadless(entry, std::move(options));
  std::vector<double> real, cpu;
  for (std::size_t i = 3; i < r.frameMicros.size(); ++i) real.push_back(r.frameMicros[i] / 1000.0);
  // Starts one later than the loop above because each value is a difference: entry 4 minus entry 3
  // is the first. With too few frames both lists stay empty and the medians are 0.
  for (std::size_t i = 4; i < cpuAt.size(); ++i) cpu.push_back((cpuAt[i] - cpuAt[i - 1]) / 1000.0);
  return FrameTime{median(real), median(cpu)};
}

}  // namespace

int main() {
  // The fixed seed repeats the same texture and quads from run to run; adding or reordering draws
  // below changes the whole scene.
  std::mt19937 random(7);
  std::vector<std::uint32_t> texture(kSide * kSide);
  for (auto& t : texture) t = 0xFF000000u | (random() & 0xFFFFFF);
  std::vector<Quad> quads;
  double area = 0;
  for (int i = 0; i < kQuads; ++i) {
    Quad q;
    // At scale 1.5 a corner lies at most 67.9 pixels from the centre, so a margin of 100 keeps
    // every quad on the surface.
    q.cx = 100 + std::uniform_real_distribution<>(0, 600)(random);
    q.cy = 100 + std::uniform_real_distribution<>(0, 400)(random);
    q.degrees = std::uniform_real_distribution<>(5, 355)(random);
    q.scale = std::uniform_real_distribution<>(0.75, 1.5)(random);
    // Turning keeps the area, so the side squared is enough: 48 x 48 at scale 0.75, 96 x 96 at
    // 1.5. Overlapping quads count in full.
    area += (kSide * q.scale) * (kSide * q.scale);
    quads.push_back(q);
  }
  Ours ours(texture);
  Pixman pixman(texture);
  Sdl sdl(texture);

  std::printf("%-22s", "Mpix/s (one core)");
  for (const Column& c : kColumns) std::printf(" %16s", c.name);
  std::printf("\n");
  // The first index is the renderer, in the order shared by times and names: ours, pixman, SDL2.
  double figures[3][4];
  for (int col = 0; col < 4; ++col) {
    const Column& c = kColumns[col];
    std::vector<double> times[3];
    for (int rep = 0; rep < kRepetitions; ++rep) {
      times[0].push_back(seconds([&] { ours.pass(quads, c); }));
      times[1].push_back(seconds([&] { pixman.pass(quads, c); }));
      times[2].push_back(seconds([&] { sdl.pass(quads, c); }));
    }
    // For example, 2 million pixels a pass over 8 passes in a median 0.02 s gives 800 Mpix/s.
    for (int k = 0; k < 3; ++k) figures[k][col] = area * kPassesPerRepetition / median(times[k]) / 1e6;
  }
  const char* names[3] = {"quickjolt 3D pass", "pixman", "SDL2 software"};
  for (int k = 0; k < 3; ++k) {
    std::printf("%-22s", names[k]);
    for (int col = 0; col < 4; ++col) std::printf(" %16.0f", figures[k][col]);
    std::printf("\n");
  }
  std::printf("%-22s", "ours / pixman");
  // Above 1 means ours covers more pixels a second.
  for (int col = 0; col < 4; ++col) std::printf(" %16.2f", figures[0][col] / figures[1][col]);
  std::printf("\n%-22s", "ours / SDL2");
  for (int col = 0; col < 4; ++col) std::printf(" %16.2f", figures[0][col] / figures[2][col]);
  std::printf("\n\nframe at 1920 x 1080 x 32, headless, median (ms)   real   CPU\n");
  const struct {
    const char* name;
    int (*entry)();
  } programs[] = {{"twister", twisterMain}, {"glyphrain (shown frames)", glyphrainMain}, {"zoomtitle", zoomtitleMain}};
  for (const auto& p : programs) {
    const FrameTime t = frameTimeOf(p.entry, 120);
    std::printf("  %-44s %6.2f %6.2f\n", p.name, t.realMillis, t.cpuMillis);
  }
  return 0;
}
