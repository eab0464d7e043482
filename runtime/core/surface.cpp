/*
 * Makes surfaces and turns their pixels into colour integers or 8-bit components. Both formats
 * meet in rgbOfPixel, which colourOf and toRgb24 go through, so 16-bit pixels widen the same way
 * in each.
 */
#include "core/surface.h"

#include <utility>

namespace qj {

Surface Surface::make(int width, int height, PixelFormat format, int rowPadding,
                      std::shared_ptr<PixelHome> home) {
  Surface s;
  // A refused size or padding returns the default surface, whose zero width makes empty() true.
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      rowPadding < 0 || rowPadding > 4096)
    return s;
  s.width = width;
  s.height = height;
  s.format = format;
  // Rows start on whole 32-bit words, as on any display surface, so that pixels are
  // always naturally aligned: padding is rounded up to a multiple of four bytes.
  s.pitch = width * s.bytesPerPixel() + (rowPadding + 3) / 4 * 4;
  // The allocator has to be in place before the resize below, which makes the first request for
  // memory.
  if (home) s.storage = AlignedBytes(AlignedAllocator<std::uint8_t>(std::move(home)));
  s.storage.resize(static_cast<std::size_t>(s.pitch) * height);  // zeroed: black
  return s;
}

void rgbOfPixel(PixelFormat format, std::uint32_t p, std::uint8_t& r, std::uint8_t& g,
                std::uint8_t& b) {
  if (format == PixelFormat::Rgb888) {
    r = (p >> 16) & 0xFF;
    g = (p >> 8) & 0xFF;
    b = p & 0xFF;
    return;
  }
  const std::uint32_t wide = rgb888From565(static_cast<std::uint16_t>(p));
  r = static_cast<std::uint8_t>(wide >> 16);
  g = static_cast<std::uint8_t>(wide >> 8);
  b = static_cast<std::uint8_t>(wide);
}

int Surface::colourOf(std::uint32_t pixel) const {
  std::uint8_t r, g, b;
  rgbOfPixel(format, pixel, r, g, b);
  // Red ends up in the low byte: the 32-bit pixel 0x00FF8000 gives 255 + 128 * 256 = 33023.
  return r | (g << 8) | (b << 16);
}

std::uint32_t Surface::pixelAt(int x, int y) const {
  const std::uint8_t* p = row(y);
  if (format == PixelFormat::Rgb888) {
    std::uint32_t v;
    // Copied with memcpy because reading through a cast byte pointer would break the aliasing
    // rules.
    std::memcpy(&v, p + x * 4, 4);
    return v;
  }
  std::uint16_t v;
  std::memcpy(&v, p + x * 2, 2);
  return v;
}

std::vector<std::uint8_t> toRgb24(const Surface& s) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(s.width) * s.height * 3);
  std::uint8_t* o = out.data();
  // Goes by row and column, so row padding never reaches the output.
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x, o += 3) rgbOfPixel(s.format, s.pixelAt(x, y), o[0], o[1], o[2]);
  return out;
}

}  // namespace qj
