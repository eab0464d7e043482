// The heavy effects at the speed of their primitives. twister (3D sprites, nearest texels
// at an alpha), welcomedots (3D sprites added onto the screen) and scroller (lines, and
// blended rows for its reflection) are run headless; every drawing call that reaches the
// pixel code on the screen's back buffer is counted and kept (the linker hands the calls
// to the wrappers below first). A call's touched pixels: a quad's area on the screen (as
// the 3D-pass benchmark counts it), a line's pixels on the screen, a blit's rectangle.
//
// Three figures per effect, each in nanoseconds per touched pixel: the frame (program and
// runtime, from one present to the next); its own calls replayed bare onto a copy of the
// frame right after it (the same pixel work without the program, the contract's
// bookkeeping, the clear or the present); and the primitive's own rate on the runtime
// benchmarks' workload (the 3D-pass benchmark's 256 turned and scaled 64 x 64 quads on an
// 800 x 600 screen, at alpha 128, with the default factors or added; 1000 lines of 20 to
// 800 pixels across the screen). The goal: the frame within 1.25 times the primitive.
// Everything is the median over the frames of all rounds, and the rounds take turns with
// the primitives' timings, so that a busy machine slows all alike.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "device/headless/headless_device.h"
#include "graphics/pixels/blit.h"
#include "graphics/pixels/quad_raster.h"
#include "graphics/pixels/shapes.h"

int twisterMain();
int welcomedotsMain();
int scrollerMain();

// The pixel code itself, and the wrappers the linker puts in front of it.
void realDrawQuad(qj::Surface&, const qj::QuadTexture&, const qj::QuadCorners&, const qj::QuadStyle&) __asm__(
    "__real__ZN2qj8drawQuadERNS_7SurfaceERKNS_11QuadTextureERKSt5arrayINS_9QuadPointELm4EERKNS_9QuadStyleE");
void realDrawLine(qj::Surface&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, qj::Paint, bool) __asm__(
    "__real__ZN2qj8drawLineERNS_7SurfaceEllllNS_5PaintEb");
void realRunBlit(const qj::BlitRecord&) __asm__("__real__ZN2qj7runBlitERKNS_10BlitRecordE");

namespace {

constexpr int kFramesPerRound = 150;
constexpr int kWarmUpFrames = 10;
constexpr int kRounds = 5;
constexpr double kGoal = 1.25;

struct QuadCall {
  qj::QuadTexture texture;
  qj::QuadCorners corners;
  qj::QuadStyle style;
};
struct LineCall {
  std::int64_t x1, y1, x2, y2;
  qj::Paint paint;
  bool includeEnd;
};

// What the frame being drawn has done on the back buffer so far.
struct FrameCalls {
  const std::uint8_t* backStart = nullptr;  // the back buffer's bytes, once known
  std::size_t backBytes = 0;
  int backWidth = 0, backHeight = 0;
  double touched = 0;
  std::vector<QuadCall> quads;
  std::vector<LineCall> lines;
  std::vector<qj::BlitRecord> blits;
  void clear() {
    touched = 0;
    quads.clear();
    lines.clear();
    blits.clear();
  }
} calls;

bool onBack(const qj::Surface& s) {
  if (calls.backStart == nullptr) return false;
  return s.storage.data() == calls.backStart;
}

// The area of the polygon `p` inside [0, w] x [0, h] (each edge of the box cuts it in turn).
double areaOnSurface(std::vector<qj::QuadPoint> p, double w, double h) {
  const auto cut = [&](auto inside, auto cross) {
    std::vector<qj::QuadPoint> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const qj::QuadPoint a = p[i], b = p[(i + 1) % p.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    p = out;
  };
  const auto atX = [](double x) {
    return [x](qj::QuadPoint a, qj::QuadPoint b) {
      return qj::QuadPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
  };
  const auto atY = [](double y) {
    return [y](qj::QuadPoint a, qj::QuadPoint b) {
      return qj::QuadPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
  };
  cut([](qj::QuadPoint q) { return q.x >= 0; }, atX(0));
  cut([w](qj::QuadPoint q) { return q.x <= w; }, atX(w));
  cut([](qj::QuadPoint q) { return q.y >= 0; }, atY(0));
  cut([h](qj::QuadPoint q) { return q.y <= h; }, atY(h));
  double twice = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const qj::QuadPoint a = p[i], b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

// A line's pixels (one per step along its longer axis), scaled by the part of the segment
// that lies on the surface.
double linePixelsOnSurface(const LineCall& l, double w, double h) {
  const double dx = double(l.x2 - l.x1), dy = double(l.y2 - l.y1);
  const double pixels = std::max(std::abs(dx), std::abs(dy)) + (l.includeEnd ? 1 : 0);
  double t0 = 0, t1 = 1;
  const auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    return t0 <= t1;
  };
  if (!clip(-dx, double(l.x1)) || !clip(dx, w - 1 - double(l.x1)) || !clip(-dy, double(l.y1)) ||
      !clip(dy, h - 1 - double(l.y1)))
    return 0;
  return pixels * (dx == 0 && dy == 0 ? 1 : t1 - t0);
}

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// ---- The primitives on the runtime benchmarks' workload ----

enum class Primitive { NearestAlpha, Additive, Lines };

struct PrimitiveWorkload {
  static constexpr int kWidth = 800, kHeight = 600, kSide = 64, kQuads = 256, kLines = 1000;
  qj::Surface dest = qj::Surface::make(kWidth, kHeight, qj::PixelFormat::Rgb888);
  std::vector<std::uint32_t> texels;
  std::vector<qj::QuadCorners> quads;
  std::vector<LineCall> lines;
  double quadArea = 0, linePixels = 0;

  PrimitiveWorkload() {
    std::mt19937 random(7);
    texels.resize(kSide * kSide);
    for (auto& t : texels) t = 0xFF000000u | (random() & 0xFFFFFF);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(random); };
    for (int i = 0; i < kQuads; ++i) {
      const double cx = 100 + uniform(0, 600), cy = 100 + uniform(0, 400);
      const double degrees = uniform(5, 355), scale = uniform(0.75, 1.5);
      const double half = kSide * scale / 2, r = degrees * M_PI / 180, c = std::cos(r), sn = std::sin(r);
      const double dx[4] = {-half, half, half, -half}, dy[4] = {-half, -half, half, half};
      qj::QuadCorners q;
      for (int k = 0; k < 4; ++k) q[k] = {cx + dx[k] * c - dy[k] * sn, cy + dx[k] * sn + dy[k] * c};
      quads.push_back(q);
      quadArea += (kSide * scale) * (kSide * scale);
    }
    for (int i = 0; i < kLines; ++i) {
      const double length = uniform(20, 800), angle = uniform(0, 2 * M_PI);
      const auto x1 = std::int64_t(uniform(0, kWidth - 1)), y1 = std::int64_t(uniform(0, kHeight - 1));
      const auto x2 = std::clamp<std::int64_t>(x1 + std::int64_t(length * std::cos(angle)), 0, kWidth - 1);
      const auto y2 = std::clamp<std::int64_t>(y1 + std::int64_t(length * std::sin(angle)), 0, kHeight - 1);
      lines.push_back(LineCall{x1, y1, x2, y2, qj::Paint{std::uint32_t(random() & 0xFFFFFF), false}, true});
      linePixels += double(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
    }
  }

  // Nanoseconds per pixel of one pass.
  double pass(Primitive primitive) {
    const auto start = Clock::now();
    double pixels = linePixels;
    if (primitive == Primitive::Lines) {
      for (const LineCall& l : lines) realDrawLine(dest, l.x1, l.y1, l.x2, l.y2, l.paint, l.includeEnd);
    } else {
      qj::QuadStyle style;
      style.alpha = 128;
      if (primitive == Primitive::Additive) style.destination = qj::BlendFactor::DestinationAlpha;
      const qj::QuadTexture texture{kSide, kSide, texels.data()};
      for (const qj::QuadCorners& q : quads) realDrawQuad(dest, texture, q, style);
      pixels = quadArea;
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / pixels;
  }
};

struct Effect {
  const char* name;
  int (*entry)();
  Primitive primitive;
  const char* operation;
  std::vector<double> touched, frameNs, replayNs, ratios;  // per frame, over all rounds
  std::vector<double> primitiveNs;                          // per pass, over all rounds
};

Effect effects[] = {
    {"twister", twisterMain, Primitive::NearestAlpha, "3D nearest alpha", {}, {}, {}, {}, {}},
    {"welcomedots", welcomedotsMain, Primitive::Additive, "3D additive", {}, {}, {}, {}, {}},
    {"scroller", scrollerMain, Primitive::Lines, "lines", {}, {}, {}, {}, {}},
};
constexpr int kPrimitivePassesPerRound = 9;

// The frame's calls again, bare, onto `scratch` (a copy of the frame); nanoseconds taken.
double replay(qj::Surface& scratch) {
  const auto start = Clock::now();
  for (const QuadCall& q : calls.quads) realDrawQuad(scratch, q.texture, q.corners, q.style);
  for (const LineCall& l : calls.lines) realDrawLine(scratch, l.x1, l.y1, l.x2, l.y2, l.paint, l.includeEnd);
  for (qj::BlitRecord b : calls.blits) {
    b.dest = scratch.storage.data() + (b.dest - calls.backStart);
    realRunBlit(b);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void runRound(Effect& effect) {
  qj::Surface scratch;
  std::vector<double> touched, replayNs;
  qj::HeadlessOptions options;
  options.desktop = qj::DesktopMode{640, 480, 32, 60};
  options.maxFrames = kFramesPerRound;
  options.onFrame = [&](const qj::Frame& f) {
    if (f.pixels) {
      const qj::Surface& back = *f.pixels;
      if (f.number > kWarmUpFrames && calls.backStart == back.storage.data()) {
        if (scratch.width != back.width || scratch.height != back.height) scratch = back;
        std::memcpy(scratch.storage.data(), back.storage.data(), back.storage.size());
        touched.push_back(calls.touched);
        replayNs.push_back(replay(scratch));
      }
      calls.backStart = back.storage.data();
      calls.backBytes = back.storage.size();
      calls.backWidth = back.width;
      calls.backHeight = back.height;
    }
    calls.clear();
  };
  calls = FrameCalls();
  const qj::HeadlessResult result = qj::runHeadless(effect.entry, std::move(options));
  calls = FrameCalls();
  // frameMicros[n - 1] is frame n's time: the drawing it shows, up to its present.
  for (std::size_t i = 0; i < touched.size(); ++i) {
    const std::size_t frame = kWarmUpFrames + i;  // the frame replayed, counted from 0
    if (frame >= result.frameMicros.size() || touched[i] <= 0) continue;
    const double frameNs = double(result.frameMicros[frame]) * 1000 / touched[i];
    const double bareNs = replayNs[i] / touched[i];
    effect.touched.push_back(touched[i]);
    effect.frameNs.push_back(frameNs);
    effect.replayNs.push_back(bareNs);
    effect.ratios.push_back(frameNs / std::max(bareNs, 1e-6));
  }
}

}  // namespace

// ---- The wrappers: count and keep the calls on the back buffer, then draw ----

void countedDrawQuad(qj::Surface& dest, const qj::QuadTexture& texture, const qj::QuadCorners& corners,
                     const qj::QuadStyle& style) __asm__(
    "__wrap__ZN2qj8drawQuadERNS_7SurfaceERKNS_11QuadTextureERKSt5arrayINS_9QuadPointELm4EERKNS_9QuadStyleE");
void countedDrawQuad(qj::Surface& dest, const qj::QuadTexture& texture, const qj::QuadCorners& corners,
                     const qj::QuadStyle& style) {
  if (onBack(dest)) {
    calls.touched += areaOnSurface({corners.begin(), corners.end()}, dest.width, dest.height);
    calls.quads.push_back(QuadCall{texture, corners, style});
  }
  realDrawQuad(dest, texture, corners, style);
}

void countedDrawLine(qj::Surface& dest, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     qj::Paint paint, bool includeEnd) __asm__("__wrap__ZN2qj8drawLineERNS_7SurfaceEllllNS_5PaintEb");
void countedDrawLine(qj::Surface& dest, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     qj::Paint paint, bool includeEnd) {
  if (onBack(dest)) {
    const LineCall line{x1, y1, x2, y2, paint, includeEnd};
    calls.touched += linePixelsOnSurface(line, dest.width, dest.height);
    calls.lines.push_back(line);
  }
  realDrawLine(dest, x1, y1, x2, y2, paint, includeEnd);
}

void countedRunBlit(const qj::BlitRecord& blit) __asm__("__wrap__ZN2qj7runBlitERKNS_10BlitRecordE");
void countedRunBlit(const qj::BlitRecord& blit) {
  if (calls.backStart && blit.dest >= calls.backStart && blit.dest < calls.backStart + calls.backBytes &&
      blit.width > 0 && blit.height > 0) {
    calls.touched += double(blit.width) * blit.height;
    calls.blits.push_back(blit);
  }
  realRunBlit(blit);
}

int main(int argc, char** argv) {
  std::vector<Effect*> chosen;
  for (Effect& e : effects) {
    bool wanted = argc < 2;
    for (int i = 1; i < argc; ++i) wanted = wanted || std::string(argv[i]) == e.name;
    if (wanted) chosen.push_back(&e);
  }
  PrimitiveWorkload workload;
  for (int round = 0; round < kRounds; ++round)
    for (Effect* e : chosen) {
      runRound(*e);
      for (int pass = 0; pass < kPrimitivePassesPerRound; ++pass) e->primitiveNs.push_back(workload.pass(e->primitive));
    }

  bool within = true;
  std::printf("%-12s %-17s %14s %11s %10s %10s %8s %9s %5s\n", "effect", "operation", "touched/frame",
              "frame ns/px", "bare ns/px", "prim ns/px", "x bare", "x prim", "goal");
  for (const Effect* e : chosen) {
    const double frame = median(e->frameNs), primitive = median(e->primitiveNs);
    const double timesPrimitive = frame / primitive;
    within = within && timesPrimitive <= kGoal;
    std::printf("%-12s %-17s %12.0fpx %11.3f %10.3f %10.3f %7.2fx %8.2fx %4.2fx%s\n", e->name, e->operation,
                median(e->touched), frame, median(e->replayNs), primitive, median(e->ratios), timesPrimitive, kGoal,
                timesPrimitive <= kGoal ? "" : "  OVER");
  }
  std::printf("(touched: quad area, line pixels and blit rectangles on the screen; x bare: the frame against\n"
              " its own calls replayed bare; x prim: the frame against the primitive's benchmark rate)\n");
  return within ? 0 : 1;
}
