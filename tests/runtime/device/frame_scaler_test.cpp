// Our scaler for the real display: where a full screen stands, and every pixel it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/surface.h"
#include "device/common/frame_scaler.h"
#include "graphics/pixels/blit.h"

using qj::FrameScaler;
using qj::PictureRect;
using qj::PixelFormat;
using qj::PixelTarget;
using qj::Surface;

namespace {

// A target buffer with a guard band of 0xEE bytes around it, to catch writes outside.
struct TargetBuffer {
  static constexpr int kGuard = 64;
  TargetBuffer(int width, int height, PixelFormat format, int padding = 12)
      : bytes(format == PixelFormat::Rgb888 ? 4 : 2),
        target{nullptr, width, height, width * bytes + padding, format},
        memory(static_cast<std::size_t>(target.pitch) * height + 2 * kGuard, 0xEE) {
    target.pixels = memory.data() + kGuard;
    for (int y = 0; y < height; ++y) std::memset(target.pixels + y * target.pitch, 0x55, static_cast<std::size_t>(width) * bytes);
  }
  std::uint32_t at(int x, int y) const {
    std::uint32_t v = 0;
    std::memcpy(&v, target.pixels + static_cast<std::size_t>(y) * target.pitch + x * bytes, static_cast<std::size_t>(bytes));
    return v;
  }
  bool guardsIntact() const {
    for (int i = 0; i < kGuard; ++i)
      if (memory[static_cast<std::size_t>(i)] != 0xEE || memory[memory.size() - 1 - static_cast<std::size_t>(i)] != 0xEE) return false;
    // The row padding is not the picture's either.
    for (int y = 0; y < target.height; ++y)
      for (int b = target.width * bytes; b < target.pitch; ++b)
        if (target.pixels[y * target.pitch + b] != 0xEE) return false;
    return true;
  }
  int bytes;
  PixelTarget target;
  std::vector<std::uint8_t> memory;
};

// Source pixels that tell their position: colour x + 256 * y (+ a blue marker).
Surface numbered(int width, int height, PixelFormat format) {
  Surface s = Surface::make(width, height, format, 6);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = s.pixelOf((x & 0xFF) | ((y & 0xFF) << 8) | 0x400000);
      std::memcpy(s.row(y) + x * s.bytesPerPixel(), &p, static_cast<std::size_t>(s.bytesPerPixel()));
    }
  return s;
}

// Source pixels that differ from their neighbours near and far (a hash of the position),
// for frames wider than the 256 positions `numbered` tells apart.
Surface hashed(int width, int height, PixelFormat format) {
  Surface s = Surface::make(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
      p ^= p >> 15;
      p &= format == PixelFormat::Rgb888 ? 0xFFFFFFu : 0xFFFFu;
      std::memcpy(s.row(y) + x * s.bytesPerPixel(), &p, static_cast<std::size_t>(s.bytesPerPixel()));
    }
  return s;
}

// The source pixel whose span holds the centre of target pixel i: the s with
// s * span <= (i + 1/2) * count < (s + 1) * span, found by counting up.
int underCentre(int i, int count, int span) {
  int s = 0;
  while (2 * (s + 1) * span <= (2 * i + 1) * count) ++s;
  return s;
}

std::uint32_t shownAs(const Surface& source, int x, int y, PixelFormat target) {
  std::uint8_t r, g, b;
  qj::rgbOfPixel(source.format, source.pixelAt(x, y), r, g, b);
  if (target == PixelFormat::Rgb888) return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  return static_cast<std::uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

TEST(FitPicture, AspectKeptCentredBetweenBars) {
  const struct { int sw, sh, tw, th; PictureRect want; } cases[] = {
      {800, 600, 1280, 1024, {0, 32, 1280, 960}},
      {640, 480, 1280, 1024, {0, 32, 1280, 960}},
      {1024, 768, 1280, 1024, {0, 32, 1280, 960}},
      {800, 600, 800, 600, {0, 0, 800, 600}},
      {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
      {640, 480, 1000, 2000, {0, 625, 1000, 750}},
      {3, 3, 10, 5, {2, 0, 5, 5}},                   // odd sizes: the spare pixel on the right
      {0, 480, 1280, 1024, {}},
      {640, 480, 0, 1024, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qj::fitPicture(c.sw, c.sh, c.tw, c.th), c.want) << c.sw << "x" << c.sh << " on " << c.tw << "x" << c.th;
}

TEST(FrameScaler, EveryPixelShowsTheSourcePixelUnderItsCentre) {
  const struct { int sw, sh; PixelFormat from, to; int tw, th; } cases[] = {
      {8, 6, PixelFormat::Rgb888, PixelFormat::Rgb888, 16, 14},   // 2x, bars above and below
      {10, 6, PixelFormat::Rgb888, PixelFormat::Rgb888, 16, 13},  // 1.6x
      {20, 15, PixelFormat::Rgb565, PixelFormat::Rgb888, 25, 20},  // 1.25x, 16 bits widened
      {20, 15, PixelFormat::Rgb565, PixelFormat::Rgb565, 25, 20},
      {20, 15, PixelFormat::Rgb888, PixelFormat::Rgb565, 13, 9},  // scaled down
      {7, 5, PixelFormat::Rgb565, PixelFormat::Rgb888, 7, 5},     // 1:1
      {7, 5, PixelFormat::Rgb888, PixelFormat::Rgb888, 7, 5},
  };
  for (const auto& c : cases) {
    const Surface source = numbered(c.sw, c.sh, c.from);
    TargetBuffer buffer(c.tw, c.th, c.to);
    const PictureRect picture = qj::fitPicture(c.sw, c.sh, c.tw, c.th);
    FrameScaler scaler;
    FrameScaler::paintBars(buffer.target, picture);
    scaler.scale(source, buffer.target, picture);
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x) {
        const bool inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                            y < picture.y + picture.height;
        const std::uint32_t want =
            inside ? shownAs(source, underCentre(x - picture.x, c.sw, picture.width),
                             underCentre(y - picture.y, c.sh, picture.height), c.to)
                   : 0;
        ASSERT_EQ(buffer.at(x, y), want) << c.sw << "x" << c.sh << " on " << c.tw << "x" << c.th << " at " << x << "," << y;
      }
    EXPECT_TRUE(buffer.guardsIntact());
  }
}

// A window made larger than its picture (maximised): the picture at its top-left, the
// rest in the window's background, in either format, nothing written past the rows.
TEST(FrameScaler, AWindowGrownPastItsPictureShowsItsBackgroundBeyondIt) {
  const struct { PixelFormat format; int tw, th; int background; } cases[] = {
      {PixelFormat::Rgb888, 21, 13, 0x123456},
      {PixelFormat::Rgb565, 21, 13, 0xFFFFFF},
      {PixelFormat::Rgb888, 8, 20, 0},  // taller only
      {PixelFormat::Rgb565, 30, 6, 0x00FF00},  // wider only
  };
  for (const auto& c : cases) {
    const Surface source = numbered(8, 6, c.format);
    TargetBuffer buffer(c.tw, c.th, c.format);
    const PictureRect picture{0, 0, 8, 6};
    const std::uint32_t background =
        c.format == PixelFormat::Rgb888 ? qj::rgb888Of(c.background) : qj::rgb565Of(c.background);
    FrameScaler::paintBars(buffer.target, picture, background);
    FrameScaler().scale(source, buffer.target, picture);
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x) {
        const bool inside = x < 8 && y < 6;
        const std::uint32_t want = inside ? shownAs(source, x, y, c.format) : background;
        ASSERT_EQ(buffer.at(x, y), want) << c.tw << "x" << c.th << " at " << x << "," << y;
      }
    EXPECT_TRUE(buffer.guardsIntact());
  }
}

TEST(FrameScaler, FullScreensOfRealSizesShowEveryPixelExactly) {
  // The sizes the programs use, on common displays: whole and fractional scales, bars on
  // either side, pictures starting at odd columns, 16-bit frames, and frames scaled down.
  const struct { int sw, sh; PixelFormat from; int tw, th; } cases[] = {
      {640, 480, PixelFormat::Rgb888, 1280, 1024},   // 2x
      {800, 600, PixelFormat::Rgb888, 1280, 1024},   // 1.6x
      {800, 600, PixelFormat::Rgb565, 1280, 1024},
      {1024, 768, PixelFormat::Rgb888, 1280, 1024},  // 1.25x
      {640, 480, PixelFormat::Rgb565, 1366, 768},    // bars left and right, odd first column
      {800, 600, PixelFormat::Rgb888, 1363, 1021},
      {1024, 768, PixelFormat::Rgb888, 800, 600},    // scaled down
      {1024, 768, PixelFormat::Rgb565, 797, 601},
  };
  for (const auto& c : cases) {
    const Surface source = hashed(c.sw, c.sh, c.from);
    TargetBuffer buffer(c.tw, c.th, PixelFormat::Rgb888);
    const PictureRect picture = qj::fitPicture(c.sw, c.sh, c.tw, c.th);
    FrameScaler scaler;
    FrameScaler::paintBars(buffer.target, picture);
    scaler.scale(source, buffer.target, picture);
    std::vector<int> sourceColumn(static_cast<std::size_t>(picture.width)), sourceRow(static_cast<std::size_t>(picture.height));
    for (int x = 0; x < picture.width; ++x) sourceColumn[static_cast<std::size_t>(x)] = underCentre(x, c.sw, picture.width);
    for (int y = 0; y < picture.height; ++y) sourceRow[static_cast<std::size_t>(y)] = underCentre(y, c.sh, picture.height);
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x) {
        const int px = x - picture.x, py = y - picture.y;
        const bool inside = px >= 0 && px < picture.width && py >= 0 && py < picture.height;
        const std::uint32_t want = inside ? shownAs(source, sourceColumn[static_cast<std::size_t>(px)],
                                                    sourceRow[static_cast<std::size_t>(py)], PixelFormat::Rgb888)
                                          : 0;
        ASSERT_EQ(buffer.at(x, y), want) << c.sw << "x" << c.sh << " on " << c.tw << "x" << c.th << " at " << x << "," << y;
      }
    EXPECT_TRUE(buffer.guardsIntact());
  }
}

TEST(FrameScaler, AWholeScaleMakesEveryPixelABlock) {
  const Surface source = numbered(5, 4, PixelFormat::Rgb888);
  TargetBuffer buffer(15, 12, PixelFormat::Rgb888);
  FrameScaler().scale(source, buffer.target, {0, 0, 15, 12});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 15; ++x) ASSERT_EQ(buffer.at(x, y), source.pixelAt(x / 3, y / 3)) << x << "," << y;
}

TEST(FrameScaler, SixteenBitPixelsWidenAsTheRecorderWidensThem) {
  // Every 5-6-5 value once: 256 x 256, shown 1:1 and at 2x.
  Surface source = Surface::make(256, 256, PixelFormat::Rgb565);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto p = static_cast<std::uint16_t>(y * 256 + x);
      std::memcpy(source.row(y) + 2 * x, &p, 2);
    }
  for (int scale : {1, 2}) {
    TargetBuffer buffer(256 * scale, 256 * scale, PixelFormat::Rgb888);
    FrameScaler().scale(source, buffer.target, {0, 0, 256 * scale, 256 * scale});
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        ASSERT_EQ(buffer.at(x * scale, y * scale), shownAs(source, x, y, PixelFormat::Rgb888)) << scale;
  }
}

TEST(FrameScaler, APictureLargerThanTheTargetIsCut) {
  // A window whose client area came out smaller than its frame, and a picture placed
  // partly off the target: nothing is written outside the target.
  const Surface source = numbered(40, 30, PixelFormat::Rgb888);
  const PictureRect cases[] = {{0, 0, 40, 30}, {-7, -5, 40, 30}, {-13, 4, 80, 60}, {30, 20, 40, 30}};
  for (const PictureRect& picture : cases) {
    TargetBuffer buffer(32, 24, PixelFormat::Rgb888);
    FrameScaler scaler;
    scaler.scale(source, buffer.target, picture);
    EXPECT_TRUE(buffer.guardsIntact()) << picture.x << "," << picture.y;
    const int x = std::max(picture.x, 0), y = std::max(picture.y, 0);
    EXPECT_EQ(buffer.at(x, y), source.pixelAt(underCentre(x - picture.x, 40, picture.width),
                                              underCentre(y - picture.y, 30, picture.height)));
  }
}

TEST(FrameScaler, LaterFramesOfAnotherLayoutUseTheirOwnColumns) {
  // One scaler shows frames of changing sizes (a window resized, a new screen).
  FrameScaler scaler;
  const Surface small = numbered(4, 3, PixelFormat::Rgb888), large = numbered(8, 6, PixelFormat::Rgb888);
  TargetBuffer a(16, 12, PixelFormat::Rgb888), b(16, 12, PixelFormat::Rgb888);
  scaler.scale(small, a.target, {0, 0, 16, 12});
  scaler.scale(large, b.target, {0, 0, 16, 12});
  EXPECT_EQ(a.at(15, 11), small.pixelAt(3, 2));
  EXPECT_EQ(b.at(15, 11), large.pixelAt(7, 5));
  EXPECT_EQ(b.at(2, 0), large.pixelAt(1, 0));
}

// A part of a surface stretched over a frame and that frame scaled, in one pass: every
// target byte as the stretch blit followed by the scale writes it (the bars, the cut
// edges and the row padding left alone alike), over magnifications, shrinking on either
// step, 16-bit sources widened or kept, and parts against the source's edges.
TEST(FrameScaler, AStretchedFrameShowsWhatTheStretchAndThenTheScaleShow) {
  struct Case {
    int sw, sh;
    PictureRect part;
    int fw, fh;
    PixelFormat from, to;
    int tw, th;
  };
  const Case cases[] = {
      {1024, 768, {700, 400, 256, 360}, 1024, 768, PixelFormat::Rgb888, PixelFormat::Rgb888, 1280, 1024},
      {1024, 768, {768, 576, 256, 192}, 1024, 768, PixelFormat::Rgb888, PixelFormat::Rgb888, 1280, 1024},
      {1024, 768, {0, 0, 256, 192}, 1024, 768, PixelFormat::Rgb888, PixelFormat::Rgb888, 1366, 768},
      {1024, 768, {5, 9, 256, 360}, 1024, 768, PixelFormat::Rgb888, PixelFormat::Rgb888, 800, 600},  // shown smaller
      {640, 480, {11, 3, 320, 240}, 640, 480, PixelFormat::Rgb565, PixelFormat::Rgb888, 1280, 1024},
      {640, 480, {11, 3, 320, 240}, 640, 480, PixelFormat::Rgb565, PixelFormat::Rgb565, 1280, 1024},
      {20, 15, {3, 2, 7, 5}, 23, 17, PixelFormat::Rgb888, PixelFormat::Rgb888, 40, 31},
      {30, 20, {0, 0, 30, 20}, 10, 8, PixelFormat::Rgb888, PixelFormat::Rgb888, 25, 20},  // the stretch shrinks
      {30, 20, {4, 4, 9, 9}, 9, 9, PixelFormat::Rgb888, PixelFormat::Rgb888, 9, 9},       // both 1:1
      {40, 30, {1, 1, 39, 29}, 16, 12, PixelFormat::Rgb888, PixelFormat::Rgb565, 64, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part.width << "x" << c.part.height << " of " << c.sw << "x" << c.sh
                                    << " over " << c.fw << "x" << c.fh << " on " << c.tw << "x" << c.th);
    const Surface source = hashed(c.sw, c.sh, c.from);
    Surface frame = Surface::make(c.fw, c.fh, c.from);
    qj::runBlit(qj::placeStretch(frame, qj::BlitRect{0, 0, c.fw, c.fh}, source,
                                 qj::BlitRect{c.part.x, c.part.y, c.part.width, c.part.height}));
    const PictureRect picture = qj::fitPicture(c.fw, c.fh, c.tw, c.th);
    TargetBuffer twoSteps(c.tw, c.th, c.to), onePass(c.tw, c.th, c.to);
    FrameScaler().scale(frame, twoSteps.target, picture);
    FrameScaler scaler;
    scaler.scale(numbered(c.sw, c.sh, c.from), onePass.target, picture);  // columns of another layout first
    scaler.scaleStretched(source, c.part, c.fw, c.fh, onePass.target, picture);
    EXPECT_EQ(onePass.memory, twoSteps.memory);
  }
}

// The rows a scaled full screen is sent as (one a frame row, at the picture's width) give
// the frame back exactly while the picture is at least as wide; else nothing is read.
TEST(FrameScaler, RowsAtThePicturesWidthGiveTheFrameBack) {
  const struct { int fw, fh; PixelFormat format; int pictureWidth; } cases[] = {
      {1024, 768, PixelFormat::Rgb888, 1280},
      {640, 480, PixelFormat::Rgb888, 1280},
      {800, 600, PixelFormat::Rgb565, 1280},
      {7, 5, PixelFormat::Rgb888, 7},
      {5, 3, PixelFormat::Rgb565, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " at " << c.pictureWidth);
    const Surface frame = hashed(c.fw, c.fh, c.format);
    TargetBuffer rows(c.pictureWidth, c.fh, c.format);
    FrameScaler().scale(frame, rows.target, PictureRect{0, 0, c.pictureWidth, c.fh});
    Surface back = Surface::make(c.fw, c.fh, c.format, 8);
    ASSERT_TRUE(FrameScaler::unscaleRows(rows.target, back));
    for (int y = 0; y < c.fh; ++y)
      for (int x = 0; x < c.fw; ++x) ASSERT_EQ(back.pixelAt(x, y), frame.pixelAt(x, y)) << x << "," << y;
  }
  // Narrower than the frame (columns are missing), of another format, of another height.
  TargetBuffer narrow(6, 4, PixelFormat::Rgb888), wide(12, 4, PixelFormat::Rgb565), low(12, 3, PixelFormat::Rgb888);
  Surface frame = numbered(8, 4, PixelFormat::Rgb888);
  const Surface before = numbered(8, 4, PixelFormat::Rgb888);
  for (const TargetBuffer* rows : {&narrow, &wide, &low}) {
    EXPECT_FALSE(FrameScaler::unscaleRows(rows->target, frame));
    EXPECT_EQ(frame.storage, before.storage);
  }
}

// The runs of picture rows cover the picture once, top to bottom, each row showing the
// source row the scaler writes there, in as few runs as the rule allows (a run ends only
// where a source row repeats).
TEST(RowRuns, CoverThePictureOnceByTheScalersRowsInTheFewestRuns) {
  struct Case { int sourceHeight, pictureHeight; std::size_t runs; };
  const Case cases[] = {
      {480, 960, 481},  // 2x: each source row twice, so a run is one row's end and the next's start
      {600, 960, 361},  // 1.6x
      {768, 960, 193},  // 1.25x
      {960, 960, 1},    // 1:1: one run
      {1024, 960, 65},  // shrunk: a run ends where a row is skipped
      {1, 7, 7},        // one row for all: a run a row
      {3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceHeight << " rows in " << c.pictureHeight);
    const std::vector<qj::RowRun> runs = qj::rowRuns(c.sourceHeight, c.pictureHeight);
    EXPECT_EQ(runs.size(), c.runs);
    // Every picture row's source row, as the scaler shows it: read back from a 1-pixel
    // wide picture of a source whose rows differ.
    Surface source = hashed(1, c.sourceHeight, PixelFormat::Rgb888);
    TargetBuffer shown(1, c.pictureHeight, PixelFormat::Rgb888);
    FrameScaler().scale(source, shown.target, PictureRect{0, 0, 1, c.pictureHeight});
    int next = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].pictureRow, next);
      ASSERT_GT(runs[i].rows, 0);
      for (int k = 0; k < runs[i].rows; ++k)
        EXPECT_EQ(shown.at(0, next + k), source.pixelAt(0, runs[i].sourceRow + k)) << "picture row " << next + k;
      if (i > 0) {
        EXPECT_NE(runs[i].sourceRow, runs[i - 1].sourceRow + runs[i - 1].rows) << "a run ended early";
      }
      next += runs[i].rows;
    }
    EXPECT_EQ(next, c.pictureHeight);
  }
  EXPECT_TRUE(qj::rowRuns(0, 960).empty());
  EXPECT_TRUE(qj::rowRuns(480, 0).empty());
}
