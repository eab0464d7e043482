// Pixels per second of the runtime's drawing operations on an 800 x 600 screen, each beside
// two peers doing the same work: the SDL2 software path a user would pick, on an SDL_Surface
// of the same pixel format, and the plain row loop a user would write on a pixel array of
// their own. Before anything is timed every row draws the same placements on all three and
// the pixels are compared; after the run a table gives each row's three rates and ours
// against each peer.
//
// The peers of each row (SDL's; the plain loop's):
//   FillBox          SDL_FillRect; std::fill_n per row
//   FillCircle       SDL_FillRects with the disc's row spans worked out beforehand, so only
//                    the filling is timed (SDL has no circle of its own); std::fill_n per span
//   ShowSprite       SDL_BlitSurface from a surface of the same format; memcpy per row
//   ShowSpriteKeyed  SDL_BlitSurface from a surface with a run-length encoded colour key
//                    (SDL_RLEACCEL), which skips transparent runs whole; per row, each pixel
//                    that is not the key copied
//   DrawTextAt       SDL_FillRect for the background, then SDL_BlitSurface of one run-length
//                    encoded colour-keyed surface per character, made beforehand from the same
//                    glyphs (SDL_ttf is not available, and would cost more: this is the
//                    bitmap-font path); std::fill_n per row, then the keyed loop per glyph
//   ClearFrame       SDL_FillRect of the whole surface; std::fill_n per row
// Below the table, for reference: the keyed rows against SDL's colour key without RLE.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "device/run_harness.h"
#include "graphics/pixels/blend_rows.h"
#include "graphics/font.h"
#include "quickjolt/quickjolt.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kPlacements = 16;  // positions each row cycles through
constexpr int kGroundColour = 0x402010;
constexpr int kBoxColour = 0x20C060;
constexpr int kKeyColour = 0xFF00FF;  // magenta: the sprites' and glyphs' key colour
constexpr int kPlainSprite = 1;      // sprite numbers start here, one per size
const char* const kText = "Score 004250   Lives 3   Level 12";

SDL_Surface* sdlScreen = nullptr;

// The plain loops' screen: 32-bit pixels 0x00RRGGBB, as ours and SDL's.
struct PlainScreen {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
  std::uint32_t* row(int y) { return pixels.data() + std::size_t(y) * kScreenWidth; }
} plainScreen;

struct Point {
  int x, y;
};
using Placements = std::array<Point, kPlacements>;
struct Size {
  int w, h;
};

// Top-left corners for a w x h shape wholly on the screen, spread over it, with starting
// columns of every alignment.
Placements placementsFor(int w, int h) {
  Placements p{};
  for (int i = 0; i < kPlacements; ++i)
    p[i] = {(i * 97 + 5) % (kScreenWidth - w + 1), (i * 61 + 3) % (kScreenHeight - h + 1)};
  return p;
}

std::uint32_t sdlPixel(int colour) {
  return SDL_MapRGB(sdlScreen->format, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

SDL_Surface* makeSdlSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (!s) {
    std::fprintf(stderr, "runtime_bench: SDL_CreateRGBSurfaceWithFormat: %s\n", SDL_GetError());
    std::exit(1);
  }
  return s;
}

// ---- Timing and pairing ----------------------------------------------------------

template <class Draw>
void timeDrawing(benchmark::State& state, std::int64_t pixels, const Draw& draw) {
  int i = 0;
  for (auto _ : state) {
    draw(i);
    i = (i + 1) % kPlacements;
  }
  state.counters["pixels/s"] =
      benchmark::Counter(double(pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
}

struct Pair {
  std::string operation, size;
  bool samePixels;
  std::string sdlVariant;  // empty for the table's rows; else a reference row's SDL path
};
std::vector<Pair> pairs, references;

// Our screen's pixels agree with the rows at `other`, `pitch` bytes apart.
bool sameAsOurs(const void* other, std::size_t pitch) {
  const std::uint8_t* ourRows = PixelBufferAddress();
  const auto* otherRows = static_cast<const std::uint8_t*>(other);
  for (int y = 0; y < kScreenHeight; ++y)
    if (std::memcmp(ourRows + std::size_t(y) * PixelBufferPitch(), otherRows + y * pitch,
                    kScreenWidth * 4) != 0)
      return false;
  return true;
}

// Every side draws every placement over the same ground; true when the pictures agree (the
// plain loop's unless `plain` is nullptr).
template <class Ours, class Sdl, class Plain>
bool drawSamePixels(const Ours& ours, const Sdl& sdl, const Plain* plain) {
  ClearFrame(kGroundColour);
  SDL_FillRect(sdlScreen, nullptr, sdlPixel(kGroundColour));
  std::fill(plainScreen.pixels.begin(), plainScreen.pixels.end(), sdlPixel(kGroundColour));
  for (int i = 0; i < kPlacements; ++i) {
    ours(i);
    sdl(i);
    if (plain) (*plain)(i);
  }
  return sameAsOurs(sdlScreen->pixels, sdlScreen->pitch) &&
         (!plain || sameAsOurs(plainScreen.pixels.data(), kScreenWidth * 4));
}

template <class Ours, class Sdl, class Plain>
void addRow(const std::string& operation, const std::string& size, std::int64_t pixels,
            Ours ours, Sdl sdl, Plain plain) {
  pairs.push_back({operation, size, drawSamePixels(ours, sdl, &plain), ""});
  const std::string name = operation + "/" + size;
  benchmark::RegisterBenchmark((name + "/ours").c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, ours); });
  benchmark::RegisterBenchmark((name + "/SDL").c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, sdl); });
  benchmark::RegisterBenchmark((name + "/plain").c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, plain); });
}

// A second SDL path for a row already added, shown below the table.
template <class Ours, class Sdl>
void addReference(const std::string& operation, const std::string& size, std::int64_t pixels,
                  const std::string& variant, Ours ours, Sdl sdl) {
  references.push_back({operation, size, drawSamePixels(ours, sdl, static_cast<const Sdl*>(nullptr)), variant});
  benchmark::RegisterBenchmark((operation + "/" + size + "/SDL " + variant).c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, sdl); });
}

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Shows the usual console output and keeps each row's pixels per second: the median of
// the repetitions (or the one run).
class PairingReporter : public benchmark::ConsoleReporter {
 public:
  PairingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("pixels/s");
      if (run.error_occurred || rate == run.counters.end()) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration)
        repetitions_[name].push_back(rate->second.value);
      else if (run.aggregate_name == "median")
        medians_[name] = rate->second.value;
    }
  }

  // Pixels per second of a row, 0 when it did not run.
  double rateOf(const std::string& name) {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = repetitions_.find(name);
    if (it == repetitions_.end() || it->second.empty()) return 0;
    std::vector<double>& v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> repetitions_;
  std::map<std::string, double> medians_;
};

std::string perSecond(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%9.1f M", rate / 1e6);
  return text;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Returns false when a row's sides drew different pixels.
bool printTable(PairingReporter& reporter) {
  std::vector<double> toSdl, toPlain;
  bool allSame = true;
  std::printf("\n%-16s %-9s %11s %11s %11s %9s %9s  %s\n", "operation", "size", "ours px/s",
              "SDL px/s", "plain px/s", "ours/SDL", "ours/plain", "same pixels");
  for (const Pair& p : pairs) {
    const std::string name = p.operation + "/" + p.size;
    const double ours = reporter.rateOf(name + "/ours"), sdl = reporter.rateOf(name + "/SDL");
    const double plain = reporter.rateOf(name + "/plain");
    allSame = allSame && p.samePixels;
    if (ours <= 0 || sdl <= 0 || plain <= 0) continue;
    toSdl.push_back(ours / sdl);
    toPlain.push_back(ours / plain);
    std::printf("%-16s %-9s %11s %11s %11s %8.2fx %9.2fx  %s\n", p.operation.c_str(),
                p.size.c_str(), perSecond(ours).c_str(), perSecond(sdl).c_str(),
                perSecond(plain).c_str(), ours / sdl, ours / plain, p.samePixels ? "yes" : "NO");
  }
  if (!toSdl.empty())
    std::printf("\nmedian ours/SDL %.2fx (lowest %.2fx), ours/plain %.2fx (lowest %.2fx) over "
                "%zu rows\n",
                medianOf(toSdl), *std::min_element(toSdl.begin(), toSdl.end()),
                medianOf(toPlain), *std::min_element(toPlain.begin(), toPlain.end()),
                toSdl.size());
  bool headed = false;
  for (const Pair& p : references) {
    const std::string name = p.operation + "/" + p.size;
    const double ours = reporter.rateOf(name + "/ours");
    const double sdl = reporter.rateOf(name + "/SDL " + p.sdlVariant);
    allSame = allSame && p.samePixels;
    if (ours <= 0 || sdl <= 0) continue;
    if (!headed) std::printf("\nfor reference:\n");
    headed = true;
    const std::string sdlName = "SDL " + p.sdlVariant;
    std::printf("%-16s %-9s %11s %11s %11s %8.2fx %10s  %s  (%s)\n", p.operation.c_str(),
                p.size.c_str(), perSecond(ours).c_str(), perSecond(sdl).c_str(), "", ours / sdl,
                "", p.samePixels ? "yes" : "NO", sdlName.c_str());
  }
  if (!allSame) std::printf("some rows drew different pixels: they compare unlike work\n");
  return allSame;
}

// ---- The rows ----------------------------------------------------------------------

void addFillBoxes() {
  const std::uint32_t pixel = sdlPixel(kBoxColour);
  for (const Size size : {Size{8, 8}, Size{64, 32}, Size{256, 256}}) {
    const int w = size.w, h = size.h;
    const Placements at = placementsFor(w, h);
    addRow("FillBox", sizeName(w, h), std::int64_t(w) * h,
           [=](int i) { FillBox(at[i].x, at[i].y, w, h, kBoxColour); },
           [=](int i) {
             SDL_Rect r{at[i].x, at[i].y, w, h};
             SDL_FillRect(sdlScreen, &r, pixel);
           },
           [=](int i) {
             for (int y = at[i].y; y < at[i].y + h; ++y)
               std::fill_n(plainScreen.row(y) + at[i].x, w, pixel);
           });
  }
}

// The row spans of a disc of radius r over the square cx-r..cx+r-1, cy-r..cy+r-1: a pixel
// is in when its centre lies within r of the corner (cx, cy).
std::vector<SDL_Rect> discSpans(int cx, int cy, int r) {
  std::vector<SDL_Rect> spans;
  const std::int64_t limit = 4 * std::int64_t(r) * r;
  for (int py = cy - r; py < cy + r; ++py) {
    const std::int64_t a = 2 * std::int64_t(py - cy) + 1;
    int k = -1;
    while ((2 * std::int64_t(k + 1) + 1) * (2 * std::int64_t(k + 1) + 1) + a * a <= limit) ++k;
    if (k >= 0) spans.push_back(SDL_Rect{cx - k - 1, py, 2 * k + 2, 1});
  }
  return spans;
}

void addFillCircles() {
  const std::uint32_t pixel = sdlPixel(kBoxColour);
  for (int r : {8, 64}) {
    const Placements at = placementsFor(2 * r, 2 * r);
    std::vector<std::vector<SDL_Rect>> spans;
    for (const Point& p : at) spans.push_back(discSpans(p.x + r, p.y + r, r));
    std::int64_t pixels = 0;
    for (const SDL_Rect& s : spans[0]) pixels += s.w;
    std::string size = "r";
    size += std::to_string(r);
    addRow("FillCircle", size, pixels,
           [=](int i) { FillCircle(at[i].x + r, at[i].y + r, r, kBoxColour); },
           [=](int i) {
             SDL_FillRects(sdlScreen, spans[i].data(), int(spans[i].size()), pixel);
           },
           [=](int i) {
             for (const SDL_Rect& span : spans[i])
               std::fill_n(plainScreen.row(span.y) + span.x, span.w, pixel);
           });
  }
}

// A game-like sprite: a striped ellipse on the key colour, about 40% of it key.
int spritePixelColour(int x, int y, int w, int h) {
  const double ex = (x + 0.5 - w / 2.0) / (w / 2.0), ey = (y + 0.5 - h / 2.0) / (h / 2.0);
  if (ex * ex + ey * ey > 1 || (y / 4) % 4 == 3) return kKeyColour;
  const int colour = MakeColour(x * 5, y * 3 + 1, (x + y) * 2);
  return colour == kKeyColour ? colour ^ 0x100 : colour;
}

// An SDL surface with the pixels of the current drawing target, w x h.
SDL_Surface* copyOfSprite(int w, int h) {
  SDL_Surface* s = makeSdlSurface(w, h);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch,
                PixelBufferAddress() + std::size_t(y) * PixelBufferPitch(), std::size_t(w) * 4);
  return s;
}

const std::uint32_t* rowOf(const SDL_Surface* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                std::size_t(y) * s->pitch);
}

// The keyed copy a user would write: per row, each pixel that is not the key, clipped to
// the screen.
void plainKeyedCopy(const SDL_Surface* from, int x, int y, std::uint32_t key) {
  const int x0 = std::max(x, 0), x1 = std::min(x + from->w, kScreenWidth);
  const int y0 = std::max(y, 0), y1 = std::min(y + from->h, kScreenHeight);
  for (int row = y0; row < y1; ++row) {
    const std::uint32_t* source = rowOf(from, row - y) - x;
    std::uint32_t* to = plainScreen.row(row);
    for (int column = x0; column < x1; ++column)
      if (source[column] != key) to[column] = source[column];
  }
}

void addSprites() {
  int number = kPlainSprite;
  for (const Size size : {Size{64, 32}, Size{256, 256}}) {
    const int w = size.w, h = size.h;
    MakeSprite(number, w, h);
    SetSpriteKeyColour(number, kKeyColour);
    BeginDrawing(SpriteTarget(number));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) PlotPixel(x, y, spritePixelColour(x, y, w, h));
    SDL_Surface* unkeyed = copyOfSprite(w, h);
    SDL_Surface* keyed = copyOfSprite(w, h);
    SDL_Surface* runLengths = copyOfSprite(w, h);
    const SDL_Surface* pixels = copyOfSprite(w, h);  // the plain loops' sprite
    SDL_SetColorKey(keyed, SDL_TRUE, sdlPixel(kKeyColour));
    SDL_SetColorKey(runLengths, SDL_TRUE | SDL_RLEACCEL, sdlPixel(kKeyColour));
    BeginDrawing(ScreenTarget());

    const Placements at = placementsFor(w, h);
    const int sprite = number++;
    auto blit = [at](SDL_Surface* from, int i) {
      SDL_Rect to{at[i].x, at[i].y, 0, 0};
      SDL_BlitSurface(from, nullptr, sdlScreen, &to);
    };
    const std::uint32_t key = sdlPixel(kKeyColour);
    addRow("ShowSprite", sizeName(w, h), std::int64_t(w) * h,
           [=](int i) { ShowSprite(sprite, at[i].x, at[i].y); },
           [=](int i) { blit(unkeyed, i); },
           [=](int i) {
             for (int y = 0; y < h; ++y)
               std::memcpy(plainScreen.row(at[i].y + y) + at[i].x, rowOf(pixels, y),
                           std::size_t(w) * 4);
           });
    auto ours = [=](int i) { ShowSpriteKeyed(sprite, at[i].x, at[i].y); };
    addRow("ShowSpriteKeyed", sizeName(w, h), std::int64_t(w) * h, ours,
           [=](int i) { blit(runLengths, i); },
           [=](int i) { plainKeyedCopy(pixels, at[i].x, at[i].y, key); });
    addReference("ShowSpriteKeyed", sizeName(w, h), std::int64_t(w) * h, "key without RLE",
                 ours, [=](int i) { blit(keyed, i); });
  }
}

using GlyphSurfaces = std::array<SDL_Surface*, 256>;

// One colour-keyed surface per character of the default font, inked in the default front
// colour (black); `keyFlags` SDL_TRUE, or with SDL_RLEACCEL for run-length encoding.
GlyphSurfaces glyphSurfaces(int keyFlags) {
  const qj::Font& font = qj::Font::standard();
  GlyphSurfaces glyphs{};
  for (int c = 0; c < 256; ++c) {
    const qj::Glyph& g = font.glyph(static_cast<unsigned char>(c));
    if (g.width <= 0 || g.rows <= 0) continue;
    SDL_Surface* s = makeSdlSurface(g.width, g.rows);
    for (int y = 0; y < g.rows; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < g.width; ++x)
        row[x] = g.coverage[std::size_t(y) * g.width + x] ? sdlPixel(0) : sdlPixel(kKeyColour);
    }
    SDL_SetColorKey(s, keyFlags, sdlPixel(kKeyColour));
    glyphs[c] = s;
  }
  return glyphs;
}

void addText() {
  const std::string text = kText;
  const int w = TextWidthOf(text), h = TextHeightOf(text);
  const std::uint32_t background = sdlPixel(0xFFFFFF);
  const Placements at = placementsFor(w, h);
  // The text cell's background, then each character's glyph at the pen position.
  auto sdlText = [=](const GlyphSurfaces& glyphs) {
    return [=](int i) {
      const qj::Font& font = qj::Font::standard();
      SDL_Rect cell{at[i].x, at[i].y, w, h};
      SDL_FillRect(sdlScreen, &cell, background);
      int pen = at[i].x;
      for (unsigned char c : text) {
        const qj::Glyph& g = font.glyph(c);
        if (glyphs[c]) {
          SDL_Rect to{pen + g.left, at[i].y + g.top, 0, 0};
          SDL_BlitSurface(glyphs[c], nullptr, sdlScreen, &to);
        }
        pen += g.advance;
      }
    };
  };
  const GlyphSurfaces glyphPixels = glyphSurfaces(SDL_TRUE);  // the plain loop's glyphs
  const std::uint32_t key = sdlPixel(kKeyColour);
  auto plainText = [=](int i) {
    const qj::Font& font = qj::Font::standard();
    for (int y = at[i].y; y < at[i].y + h; ++y)
      std::fill_n(plainScreen.row(y) + at[i].x, w, background);
    int pen = at[i].x;
    for (unsigned char c : text) {
      const qj::Glyph& g = font.glyph(c);
      if (glyphPixels[c]) plainKeyedCopy(glyphPixels[c], pen + g.left, at[i].y + g.top, key);
      pen += g.advance;
    }
  };
  auto ours = [=](int i) { DrawTextAt(at[i].x, at[i].y, text); };
  addRow("DrawTextAt", sizeName(w, h), std::int64_t(w) * h, ours,
         sdlText(glyphSurfaces(SDL_TRUE | SDL_RLEACCEL)), plainText);
  addReference("DrawTextAt", sizeName(w, h), std::int64_t(w) * h, "key without RLE", ours,
               sdlText(glyphSurfaces(SDL_TRUE)));
}

void addClearFrame() {
  const std::uint32_t pixel = sdlPixel(kGroundColour);
  addRow("ClearFrame", sizeName(kScreenWidth, kScreenHeight),
         std::int64_t(kScreenWidth) * kScreenHeight, [](int) { ClearFrame(kGroundColour); },
         [=](int) { SDL_FillRect(sdlScreen, nullptr, pixel); },
         [=](int) {
           for (int y = 0; y < kScreenHeight; ++y)
             std::fill_n(plainScreen.row(y), kScreenWidth, pixel);
         });
}

// ---- Blends and grabs ----------------------------------------------------------------
// SDL's nearest work for each, timed the same way, and the plain row loop a user would
// write for our rule. SDL's blends round by their own rule (alpha out of 255, not intensity
// out of 256), so only the plain loops' pixels are compared: these rows have a table of
// their own.
//   ShowSpriteBlended  SDL_BlitSurface with SDL_SetSurfaceAlphaMod and SDL_BLENDMODE_BLEND;
//                      per pixel that is not black, each channel mixed by the rule
//   additive row       SDL_BlitSurface with SDL_BLENDMODE_ADD (the 3D pass's factors 5, 7),
//                      ours the row loop the 3D pass calls; per pixel, each channel added
//                      and capped at 255
//   GrabScreenToSprite SDL_BlitSurface from the screen into a surface of the sprite's size;
//                      memcpy per row into a buffer of the sprite's size

std::vector<Pair> blendPairs;

template <class Ours, class Sdl, class Plain>
void addBlendRow(const std::string& operation, const std::string& size, std::int64_t pixels,
                 bool samePixels, Ours ours, Sdl sdl, Plain plain) {
  blendPairs.push_back({operation, size, samePixels, ""});
  const std::string name = operation + "/" + size;
  benchmark::RegisterBenchmark((name + "/ours").c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, ours); });
  benchmark::RegisterBenchmark((name + "/SDL").c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, sdl); });
  benchmark::RegisterBenchmark((name + "/plain").c_str(),
                               [=](benchmark::State& s) { timeDrawing(s, pixels, plain); });
}

// Ours and the plain loop draw every placement over the same ground; true when the
// screens agree.
template <class Ours, class Plain>
bool drawSameAsPlain(const Ours& ours, const Plain& plain) {
  ClearFrame(kGroundColour);
  std::fill(plainScreen.pixels.begin(), plainScreen.pixels.end(), sdlPixel(kGroundColour));
  for (int i = 0; i < kPlacements; ++i) {
    ours(i);
    plain(i);
  }
  return sameAsOurs(plainScreen.pixels.data(), kScreenWidth * 4);
}

// A sprite with no black pixel (so that every pixel is mixed on all sides) and its SDL copy.
SDL_Surface* makeOpaqueSprite(int number, int w, int h) {
  MakeSprite(number, w, h);
  BeginDrawing(SpriteTarget(number));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PlotPixel(x, y, MakeColour(x * 5, y * 3, (x + y) * 2) | 0x010101);
  SDL_Surface* copy = copyOfSprite(w, h);
  BeginDrawing(ScreenTarget());
  return copy;
}

// The plain loops' rules, channel by channel of 0x00RRGGBB pixels.
std::uint32_t plainBlend(std::uint32_t s, std::uint32_t d, int i) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int sc = int(s >> shift) & 255, dc = int(d >> shift) & 255;
    out |= std::uint32_t(std::min(255, sc * i / 256 + dc * (256 - i) / 256)) << shift;
  }
  return out;
}

std::uint32_t plainAdd(std::uint32_t s, std::uint32_t d) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::uint32_t(std::min(255, int((d >> shift) & 255) + int((s >> shift) & 255))) << shift;
  return out;
}

void addBlends() {
  int number = 20;
  for (const Size size : {Size{640, 1}, Size{64, 32}, Size{256, 256}}) {
    const int w = size.w, h = size.h;
    const Placements at = placementsFor(w, h);
    const int sprite = number++;
    SDL_Surface* blended = makeOpaqueSprite(sprite, w, h);
    SDL_SetSurfaceBlendMode(blended, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(blended, 125);
    SDL_Surface* added = makeOpaqueSprite(sprite, w, h);
    SDL_SetSurfaceBlendMode(added, SDL_BLENDMODE_ADD);
    const SDL_Surface* pixels = added;  // the plain loops read it too (SDL only reads it)
    auto blit = [at](SDL_Surface* from, int i) {
      SDL_Rect to{at[i].x, at[i].y, 0, 0};
      SDL_BlitSurface(from, nullptr, sdlScreen, &to);
    };
    auto plainRows = [=](int i, auto mix) {
      for (int y = 0; y < h; ++y) {
        const std::uint32_t* from = rowOf(pixels, y);
        std::uint32_t* to = plainScreen.row(at[i].y + y) + at[i].x;
        for (int x = 0; x < w; ++x)
          if (from[x] != 0) to[x] = mix(from[x], to[x]);
      }
    };

    auto oursBlended = [=](int i) { ShowSpriteBlended(sprite, at[i].x, at[i].y, 125); };
    auto plainBlended = [=](int i) {
      plainRows(i, [](std::uint32_t s, std::uint32_t d) { return plainBlend(s, d, 125); });
    };
    addBlendRow("ShowSpriteBlended", sizeName(w, h), std::int64_t(w) * h,
                drawSameAsPlain(oursBlended, plainBlended), oursBlended,
                [=](int i) { blit(blended, i); }, plainBlended);

    const std::uint8_t* from = static_cast<const std::uint8_t*>(added->pixels);
    const int fromPitch = added->pitch;
    auto oursAdded = [=](int i) {
      for (int y = 0; y < h; ++y)
        qj::addSaturatingRow(
            reinterpret_cast<std::uint32_t*>(PixelBufferAddress() +
                                             std::size_t(at[i].y + y) * PixelBufferPitch()) + at[i].x,
            reinterpret_cast<const std::uint32_t*>(from + std::size_t(y) * fromPitch), w, 255);
    };
    auto plainAdded = [=](int i) { plainRows(i, plainAdd); };
    addBlendRow("additive row", sizeName(w, h), std::int64_t(w) * h,
                drawSameAsPlain(oursAdded, plainAdded), oursAdded, [=](int i) { blit(added, i); },
                plainAdded);

    SDL_Surface* grabbed = makeSdlSurface(w, h);
    auto plainGrabbed = std::make_shared<std::vector<std::uint32_t>>(std::size_t(w) * h);
    auto oursGrab = [=](int i) { GrabScreenToSprite(sprite + 10, at[i].x, at[i].y, w, h, 1); };
    auto plainGrab = [=](int i) {
      for (int y = 0; y < h; ++y)
        std::memcpy(plainGrabbed->data() + std::size_t(y) * w, plainScreen.row(at[i].y + y) + at[i].x,
                    std::size_t(w) * 4);
    };
    // The grabs' pixels: each grab shown back at the top left of its screen.
    auto oursGrabShown = [=](int i) {
      oursGrab(i);
      ShowSprite(sprite + 10, 0, 0);
    };
    auto plainGrabShown = [=](int i) {
      plainGrab(i);
      for (int y = 0; y < h; ++y)
        std::memcpy(plainScreen.row(y), plainGrabbed->data() + std::size_t(y) * w, std::size_t(w) * 4);
    };
    addBlendRow("GrabScreenToSprite", sizeName(w, h), std::int64_t(w) * h,
                drawSameAsPlain(oursGrabShown, plainGrabShown), oursGrab,
                [=](int i) {
                  SDL_Rect source{at[i].x, at[i].y, w, h};
                  SDL_BlitSurface(sdlScreen, &source, grabbed, nullptr);
                },
                plainGrab);
  }
}

// Returns false when ours and a plain loop drew different pixels.
bool printBlendTable(PairingReporter& reporter) {
  std::printf("\nblends and grabs (SDL's blends round by their own rule: only the plain loops' "
              "pixels compared)\n");
  std::printf("%-18s %-9s %11s %11s %11s %9s %9s  %s\n", "operation", "size", "ours px/s",
              "SDL px/s", "plain px/s", "ours/SDL", "ours/plain", "same as plain");
  bool allSame = true;
  for (const Pair& p : blendPairs) {
    const std::string name = p.operation + "/" + p.size;
    const double ours = reporter.rateOf(name + "/ours"), sdl = reporter.rateOf(name + "/SDL");
    const double plain = reporter.rateOf(name + "/plain");
    allSame = allSame && p.samePixels;
    if (ours <= 0 || sdl <= 0 || plain <= 0) continue;
    std::printf("%-18s %-9s %11s %11s %11s %8.2fx %9.2fx  %s\n", p.operation.c_str(),
                p.size.c_str(), perSecond(ours).c_str(), perSecond(sdl).c_str(),
                perSecond(plain).c_str(), ours / sdl, ours / plain, p.samePixels ? "yes" : "NO");
  }
  if (!allSame) std::printf("some rows drew different pixels from their plain loop\n");
  return allSame;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  qj::HeadlessDevice device{qj::HeadlessOptions()};
  qj::RunScope run(device.roles(), 1);
  const Handle window = OpenAppWindow(0, 0, 0, kScreenWidth, kScreenHeight, "bench");
  if (!window || !OpenScreenInWindow(window, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0) ||
      !BeginDrawing(ScreenTarget())) {
    std::fprintf(stderr, "runtime_bench: no headless screen\n");
    return 1;
  }
  sdlScreen = makeSdlSurface(kScreenWidth, kScreenHeight);

  addFillBoxes();
  addFillCircles();
  addSprites();
  addText();
  addClearFrame();
  addBlends();

  PairingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool same = printTable(reporter);
  const bool blendsSame = printBlendTable(reporter);
  benchmark::Shutdown();

  EndDrawing();
  return same && blendsSame ? 0 : 1;
}
