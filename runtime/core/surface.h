// A CPU pixel surface in the screen's format: the back buffer, sprites and images.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/aligned_bytes.h"
#include "core/rgb565.h"

namespace qj {

enum class PixelFormat : std::uint8_t {
  Rgb888,  // 32-bit pixels 0x00RRGGBB
  Rgb565,  // 16-bit pixels RRRRRGGGGGGBBBBB
};

struct Surface {
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next; may exceed width * bytesPerPixel
                  // (rows of 32-bit pixels always start on a 4-byte boundary)
  PixelFormat format = PixelFormat::Rgb888;
  AlignedBytes storage;  // starts on 64 bytes; a whole frame on a page

  // A black surface; false-y (empty) when the size is not 1..16384 on each axis. With a
  // home of exactly its size, its pixels live there (see PixelHome).
  static Surface make(int width, int height, PixelFormat format, int rowPadding = 0,
                      std::shared_ptr<PixelHome> home = nullptr);

  bool empty() const { return width <= 0 || height <= 0; }
  int bytesPerPixel() const { return format == PixelFormat::Rgb888 ? 4 : 2; }
  std::uint8_t* row(int y) { return storage.data() + static_cast<std::size_t>(y) * pitch; }
  const std::uint8_t* row(int y) const {
    return storage.data() + static_cast<std::size_t>(y) * pitch;
  }

  // Colour integer (r + g*256 + b*65536) to this surface's pixel value and back.
  inline std::uint32_t pixelOf(int colour) const;
  int colourOf(std::uint32_t pixel) const;
  std::uint32_t pixelAt(int x, int y) const;  // unchecked
};

inline constexpr int kMaxSurfaceSide = 16384;

inline std::uint32_t rgb888Of(int colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline std::uint16_t rgb565Of(int colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return pack565(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Called for every shape drawn: inline, so that a frame of small shapes is not mostly calls.
std::uint32_t Surface::pixelOf(int colour) const {
  return format == PixelFormat::Rgb888 ? rgb888Of(colour) : rgb565Of(colour);
}

// The 8-bit red, green and blue of a pixel of either format, for showing or saving.
void rgbOfPixel(PixelFormat format, std::uint32_t pixel, std::uint8_t& r, std::uint8_t& g,
                std::uint8_t& b);

// The whole surface as tightly packed 8-bit RGB rows.
std::vector<std::uint8_t> toRgb24(const Surface& surface);

}  // namespace qj
