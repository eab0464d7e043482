// Pixel storage: frame-sized blocks on a page, kept when given back and taken again by the
// next request of the same size, and a surface made on a kept block starts black.
#include "core/aligned_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/surface.h"

using qj::AlignedBytes;

TEST(FrameBlocks, AGivenBackBlockServesTheNextOfItsSize) {
  const std::size_t frame = 800 * 600 * 4;
  const std::uint8_t* first;
  {
    AlignedBytes a(frame);
    first = a.data();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % qj::kFramePageAlignment, 0u);
  }
  AlignedBytes other(frame + 4096);  // another size takes a block of its own
  EXPECT_NE(other.data(), first);
  AlignedBytes again(frame);
  EXPECT_EQ(again.data(), first);
  AlignedBytes small(1000);  // rows and small sprites: on 64 bytes, never kept
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small.data()) % qj::kPixelRowAlignment, 0u);
}

TEST(FrameBlocks, ASurfaceOnAKeptBlockStartsBlack) {
  const std::uint8_t* used;
  {
    qj::Surface s = qj::Surface::make(640, 480, qj::PixelFormat::Rgb888);
    std::memset(s.storage.data(), 0xFF, s.storage.size());
    used = s.storage.data();
  }
  const qj::Surface s = qj::Surface::make(640, 480, qj::PixelFormat::Rgb888);
  ASSERT_EQ(s.storage.data(), used);
  for (std::uint8_t b : s.storage) ASSERT_EQ(b, 0);
}
