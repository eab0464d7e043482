// Pixel storage: frame-sized blocks on a page, kept when given back and taken again by the
// next request of the same size, and a surface made on a kept block starts black.
#include "core/aligned_bytes.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/pixel_home.h"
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

// A new surface is black without its pages being written: the memory of a frame-sized
// one is taken from the system page by page as it is drawn on, never all at its making.
TEST(FrameBlocks, ANewSurfaceHoldsNoMemoryUntilDrawnOn) {
  qj::Surface s = qj::Surface::make(997, 611, qj::PixelFormat::Rgb888);  // a size no other test keeps
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((s.storage.size() + page - 1) / page);
  auto residentPages = [&] {
    EXPECT_EQ(::mincore(s.storage.data(), s.storage.size(), resident.data()), 0);
    return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
  };
  EXPECT_EQ(residentPages(), 0);
  s.storage[0] = 1;  // drawn on at its top-left
  EXPECT_GE(residentPages(), 1);
  EXPECT_EQ(resident[0] & 1, 1);
}

// Pixel homes: a surface made with a home of its size lives in it; a copy of it lives on
// the heap (two surfaces in one home would draw over each other); a move takes the home
// along; the home is free again when its surface goes, and a surface of another size
// never takes it.
namespace {

// The bytes come first, as a base, so that they exist when the home is given them.
struct HomeBytes {
  alignas(4096) std::array<std::uint8_t, 64 * 48 * 4> buffer{};
};

class BufferHome final : private HomeBytes, public qj::PixelHome {
 public:
  explicit BufferHome(std::size_t size) : HomeBytes(), PixelHome(buffer.data(), size) {}
};

}  // namespace

TEST(PixelHomes, ASurfaceLivesInItsHomeAndCopiesLiveOnTheHeap) {
  auto home = std::make_shared<BufferHome>(64 * 48 * 4);
  qj::Surface shown = qj::Surface::make(64, 48, qj::PixelFormat::Rgb888, 0, home);
  ASSERT_EQ(shown.storage.data(), home->bytes());
  EXPECT_TRUE(home->occupied());
  std::memset(shown.storage.data(), 0x5A, shown.storage.size());

  // A second surface of the same size asking for the occupied home gets the heap.
  const qj::Surface second = qj::Surface::make(64, 48, qj::PixelFormat::Rgb888, 0, home);
  EXPECT_NE(second.storage.data(), home->bytes());

  qj::Surface copy = shown;  // as a program's saved picture
  EXPECT_NE(copy.storage.data(), home->bytes());
  EXPECT_EQ(copy.storage, shown.storage);

  // Copied over in place (a composed picture of the same size every frame): the target
  // stays where it is, and the home keeps the surface living in it.
  copy.storage[0] = 1;
  shown = copy;
  EXPECT_EQ(shown.storage.data(), home->bytes());
  EXPECT_EQ(shown.storage[0], 1);

  qj::Surface moved = std::move(shown);  // into the screen's table entry
  EXPECT_EQ(moved.storage.data(), home->bytes());
  EXPECT_TRUE(home->occupied());
  moved = qj::Surface::make(32, 48, qj::PixelFormat::Rgb888);  // replaced by another size
  EXPECT_FALSE(home->occupied());

  const qj::Surface other = qj::Surface::make(32, 24, qj::PixelFormat::Rgb888, 0, home);
  EXPECT_NE(other.storage.data(), home->bytes());
  const qj::Surface again = qj::Surface::make(64, 48, qj::PixelFormat::Rgb888, 0, home);
  EXPECT_EQ(again.storage.data(), home->bytes());
  for (std::uint8_t b : again.storage) ASSERT_EQ(b, 0);  // black, as every new surface
}
