// A surface living in the compositor's buffers: the rows a frame changed, which buffer may
// take the surface's place (never one the compositor holds), and that the surface keeps
// its address and every pixel as its memory moves from buffer to buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <string>

#include "device/wayland/row_set.h"
#include "device/wayland/shm_pixel_home.h"

namespace {

constexpr int kWidth = 64, kHeight = 40;

void paintRow(qj::Surface& s, int y, std::uint32_t pixel) {
  for (int x = 0; x < s.width; ++x) std::memcpy(s.row(y) + x * 4, &pixel, 4);
}

// The process's mappings, as the kernel lists them.
int mappingCount() {
  std::ifstream maps("/proc/self/maps");
  int lines = 0;
  for (std::string line; std::getline(maps, line);) ++lines;
  return lines;
}

std::vector<int> rowsOf(const qj::RowSet& set) {
  std::vector<int> rows;
  for (int y = 0; y < set.height(); ++y)
    if (set.has(y)) rows.push_back(y);
  return rows;
}

// A compositor that holds the buffers of its last `keeps` commits and releases older ones,
// and the display's present: the changed rows, the commit, a released buffer in place.
struct Compositor {
  explicit Compositor(std::size_t keepsCommits) : keeps(keepsCommits) {}

  qj::RowSet present(qj::ShmPixelHome& home) {
    const qj::RowSet changed = home.changedSinceShown();
    qj::ShmBuffer& committed = home.backing();
    home.noteCommitted(changed);
    held.push_back(&committed);
    while (held.size() > keeps) {
      held.front()->giveBack();
      held.pop_front();
    }
    qj::ShmBuffer* spare = home.spare(nullptr, false);
    if (!spare) spare = home.spare(nullptr, true);
    EXPECT_NE(spare, nullptr);
    if (spare) {
      for (qj::ShmBuffer* h : held) EXPECT_NE(spare, h) << "a buffer the compositor holds";
      EXPECT_TRUE(home.moveTo(*spare));
    }
    return changed;
  }

  std::size_t keeps;
  std::deque<qj::ShmBuffer*> held;
};

}  // namespace

TEST(RowSet, BandsJoinCloseRunsAndCapTheirCount) {
  qj::RowSet set(100);
  for (int y : {3, 4, 5, 9, 20, 21, 99}) set.add(y);
  EXPECT_EQ(set.bands(), (std::vector<qj::RowBand>{{3, 3}, {9, 1}, {20, 2}, {99, 1}}));
  EXPECT_EQ(set.bands(4), (std::vector<qj::RowBand>{{3, 7}, {20, 2}, {99, 1}}));
  EXPECT_EQ(set.bands(1, 3), (std::vector<qj::RowBand>{{3, 97}}));
  EXPECT_TRUE(qj::RowSet(10).bands().empty());
  qj::RowSet other(100);
  other.add(50);
  set.unite(other);
  EXPECT_TRUE(set.has(50));
  set.clear();
  EXPECT_TRUE(set.empty());
}

// Whether the compositor gives a replaced buffer back at once or keeps the last two, for
// frames within one of the blocks the buffers are mapped in, of exactly one and of more
// than one, the mappings moving between ranges kept or through free ones (kernels that
// cannot keep them): the surface stays at its address with every row it was given, each
// present reports just the rows drawn since the one before, and two or three buffers are
// made; the moves leave no mapping behind, and the home none when it goes.
TEST(ShmPixelHome, SurfaceKeepsItsAddressAndPixelsAcrossPresents) {
  struct Size {
    int width, height;
  };
  for (bool keepPlaces : {true, false})
    for (Size size : {Size{kWidth, kHeight}, Size{512, 1024}, Size{700, 800}})
      for (std::size_t keeps : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", compositor keeps " +
                     std::to_string(keeps) + (keepPlaces ? ", places kept" : ", through free ranges"));
        const int height = size.height;
        const int mappingsBefore = mappingCount();
        int mappingsInUse = 0;
        auto home = qj::ShmPixelHome::make(nullptr, size.width, height, keepPlaces);
        ASSERT_NE(home, nullptr);
        qj::Surface s = qj::Surface::make(size.width, height, qj::PixelFormat::Rgb888, 0, home);
        ASSERT_TRUE(home->holds(s)) << "the surface lives in the home";
        std::uint8_t* const address = s.storage.data();
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) paintRow(s, y, expected[y] = 0x010203u * static_cast<unsigned>(y));
        Compositor compositor(keeps);
        EXPECT_EQ(rowsOf(compositor.present(*home)).size(), std::size_t(height)) << "the first present: all";
        for (int frame = 1; frame < 12; ++frame) {
          const int row = (frame * 7) % height;
          paintRow(s, row, expected[row] = 0xABCD00u + static_cast<unsigned>(frame));
          if (frame % 3 == 0) paintRow(s, 0, expected[0]);  // written over with what it was
          EXPECT_EQ(rowsOf(compositor.present(*home)), std::vector<int>{row}) << "frame " << frame;
          if (frame == 4) mappingsInUse = mappingCount();
          if (frame > 4) {
            EXPECT_EQ(mappingCount(), mappingsInUse) << "frame " << frame;
          }
          ASSERT_EQ(s.storage.data(), address);
          for (int y = 0; y < height; ++y) {
            std::uint32_t first, last;
            std::memcpy(&first, s.row(y), 4);
            std::memcpy(&last, s.row(y) + (size.width - 1) * 4, 4);
            ASSERT_EQ(first, expected[y]) << "frame " << frame << " row " << y;
            ASSERT_EQ(last, expected[y]) << "frame " << frame << " row " << y;
          }
        }
        EXPECT_EQ(home->buffers(), keeps + 1);
        s = qj::Surface();
        home.reset();
        EXPECT_EQ(mappingCount(), mappingsBefore);
      }
}

TEST(ShmPixelHome, NoSpareWhileTheCompositorHoldsEveryBuffer) {
  auto home = qj::ShmPixelHome::make(nullptr, kWidth, kHeight);
  ASSERT_NE(home, nullptr);
  std::vector<qj::ShmBuffer*> held;
  for (std::size_t i = 0; i < qj::ShmPixelHome::kMost - 1; ++i) {
    held.push_back(&home->backing());
    home->noteCommitted(home->changedSinceShown());
    qj::ShmBuffer* spare = home->spare(nullptr, true);
    ASSERT_NE(spare, nullptr);
    ASSERT_TRUE(home->moveTo(*spare));
  }
  held.push_back(&home->backing());
  home->noteCommitted(home->changedSinceShown());
  EXPECT_EQ(home->spare(nullptr, true), nullptr) << "all held and no more may be made";
  held.front()->giveBack();
  EXPECT_EQ(home->spare(nullptr, false), held.front()) << "the released one";
}

// What the compositor shows came from elsewhere (the window's black start, a scaled
// frame): the next present reports every row. A home let go by its window keeps the
// surface's pixels and offers no buffer again.
TEST(ShmPixelHome, ForgottenShowAndDetach) {
  auto home = qj::ShmPixelHome::make(nullptr, kWidth, kHeight);
  ASSERT_NE(home, nullptr);
  qj::Surface s = qj::Surface::make(kWidth, kHeight, qj::PixelFormat::Rgb888, 0, home);
  paintRow(s, 5, 0x123456);
  Compositor compositor(1);
  compositor.present(*home);
  EXPECT_TRUE(home->changedSinceShown().empty());
  home->forgetShown();
  EXPECT_EQ(rowsOf(home->changedSinceShown()).size(), std::size_t(kHeight));
  home->detach();
  EXPECT_EQ(home->buffers(), 1u);
  EXPECT_EQ(home->spare(nullptr, true), nullptr);
  std::uint32_t pixel;
  std::memcpy(&pixel, s.row(5), 4);
  EXPECT_EQ(pixel, 0x123456u);
}
