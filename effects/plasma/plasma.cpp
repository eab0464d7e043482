// plasma: a red plasma whose waves drift diagonally over an 800 x 600 full screen, every
// pixel computed from a sine table and written straight into the back buffer's memory.
// Keys: Escape quits.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kSineEntries = 1600;  // five periods of 320 entries, 1.125 degrees apart
constexpr int kOffsetStep = 6;
constexpr int kOffsetLimit = 320;   // an offset past this starts again at 0
constexpr int kFormatRedLowest = 6;
constexpr int kFormatRedInBits16 = 7;

std::array<std::int32_t, kSineEntries> sine;  // 0..64
std::array<std::uint32_t, 256> palette;       // red intensity i in the screen's layout
// The palette colour of each sine entry. Red i sits in the same bits for every i, so
// palette[a + b + c] = palette[a] + palette[b] + palette[c] while the sum stays below
// 256 (it is at most 192): the lookup is made once per table entry instead of once per
// pixel, and the row loop adds whole pixels eight at a time.
std::array<std::uint32_t, kSineEntries> sineRed;
std::int32_t offset;

void drawRow(std::uint8_t* __restrict row, const std::uint32_t* __restrict waveX,
             const std::uint32_t* __restrict waveXY, std::uint32_t waveY);

}  // namespace

int plasmaMain() {
  InitSpriteSystem();
  InitKeyboardInput();
  if (!OpenFullScreen(kScreenWidth, kScreenHeight, 32, "Plasma")) return 0;
  BeginDrawing(ScreenTarget());
  const int format = PixelBufferFormat();
  EndDrawing();
  if (format != kFormatRedLowest && format != kFormatRedInBits16) return 0;

  for (int i = 0; i < kSineEntries; ++i) {
    const double angle = i * double(1.125f) * double(3.14159265f) / double(180.0f);
    sine[i] = qj::roundEven(32.0 + 32.0 * std::sin(angle));
  }
  for (std::uint32_t i = 0; i < palette.size(); ++i)
    palette[i] = format == kFormatRedLowest ? i : i * 65536;
  for (int i = 0; i < kSineEntries; ++i) sineRed[i] = palette[sine[i]];
  offset = 0;

  for (;;) {
    PollKeyboard();
    BeginDrawing(ScreenTarget());
    std::uint8_t* pixels = PixelBufferAddress();
    const int pitch = PixelBufferPitch();
    for (int y = 0; y < kScreenHeight; ++y) {
      drawRow(pixels, &sineRed[offset], &sineRed[y], sineRed[y + offset]);
      pixels += pitch;
    }
    offset += kOffsetStep;
    if (offset > kOffsetLimit) offset = 0;
    EndDrawing();
    PresentFrame();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

namespace {

// One row: pixel x is the colour of sine[x + offset] + sine[x + y] + sine[y + offset].
// Built for AVX-512 and AVX2 too on x86-64 (wider stores), used where the processor has them.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void drawRow(std::uint8_t* __restrict row, const std::uint32_t* __restrict waveX,
             const std::uint32_t* __restrict waveXY, std::uint32_t waveY) {
  for (int x = 0; x < kScreenWidth; ++x) {
    const std::uint32_t colour = waveX[x] + waveXY[x] + waveY;
    std::memcpy(row + 4 * x, &colour, 4);  // rows need not be 4-byte aligned
  }
}

}  // namespace
