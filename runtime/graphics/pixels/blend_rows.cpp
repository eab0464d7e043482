#include "graphics/pixels/blend_rows.h"

#include <algorithm>

#include "core/multiversion.h"


namespace qj {

namespace {

using i64 = std::int64_t;

constexpr std::uint32_t kRedBlue = 0xFF00FF, kGreen = 0x00FF00, kColourBits = 0xFFFFFF;

// Each channel times `factor` / 256, truncated, all three at once: red and blue share one
// multiply (each product stays below 2^16, so they never meet), green takes another.
[[gnu::always_inline]] inline std::uint32_t scaledBy(std::uint32_t pixel, std::uint32_t factor) {
  return ((((pixel & kRedBlue) * factor) >> 8) & kRedBlue) | ((((pixel & kGreen) * factor) >> 8) & kGreen);
}

// For intensities 1..256 the two truncated terms never sum past 255 in any channel
// (their sum is at most the truncated whole), so the channels add without carrying.
QJ_MULTIVERSION void blendRowUpTo256(std::uint32_t* to, const std::uint32_t* from,
                                                              i64 n, std::uint32_t intensity) {
  const std::uint32_t rest = 256 - intensity;
  for (i64 i = 0; i < n; ++i) {
    const std::uint32_t s = from[i], d = to[i];
    const std::uint32_t mixed = scaledBy(s, intensity) + scaledBy(d, rest);
    to[i] = (s & kColourBits) == 0 ? d : mixed;
  }
}

// Above 256 the screen's term turns negative and the sprite's may pass 255: per channel.
void blendRowAbove256(std::uint32_t* to, const std::uint32_t* from, i64 n, int intensity) {
  for (i64 i = 0; i < n; ++i) {
    const std::uint32_t s = from[i], d = to[i];
    if ((s & kColourBits) == 0) continue;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::uint32_t(blendedChannel(int((s >> shift) & 0xFF), int((d >> shift) & 0xFF), intensity))
             << shift;
    to[i] = out;
  }
}

QJ_MULTIVERSION void addRowBytes(std::uint8_t* to, const std::uint8_t* from, i64 n,
                                                          std::uint16_t alpha) {
  for (i64 i = 0; i < n; ++i) {
    const std::uint16_t added = static_cast<std::uint16_t>(from[i] * alpha / 255);
    to[i] = static_cast<std::uint8_t>(std::min<std::uint16_t>(255, to[i] + added));
  }
}

}  // namespace

int blendedChannel(int sprite, int screen, int intensity) {
  const i64 mixed = i64(sprite) * intensity / 256 + i64(screen) * (256 - i64(intensity)) / 256;
  return static_cast<int>(std::clamp<i64>(mixed, 0, 255));
}

int addedChannel(int sprite, int screen, int alpha) {
  return std::min(255, screen + sprite * alpha / 255);
}

void blendRow(std::uint32_t* to, const std::uint32_t* from, i64 n, int intensity) {
  if (intensity <= 256)
    blendRowUpTo256(to, from, n, static_cast<std::uint32_t>(std::max(intensity, 1)));
  else
    blendRowAbove256(to, from, n, intensity);
}

// Byte by byte: the unused top byte of 0x00RRGGBB pixels is 0 in both and stays 0.
void addSaturatingRow(std::uint32_t* to, const std::uint32_t* from, i64 n, int alpha) {
  addRowBytes(reinterpret_cast<std::uint8_t*>(to), reinterpret_cast<const std::uint8_t*>(from), n * 4,
              static_cast<std::uint16_t>(std::clamp(alpha, 0, 255)));
}

}  // namespace qj
