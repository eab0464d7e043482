/*
 * Runs the bricks game headless and turns each frame's pixels back into game facts. play()
 * installs a frame callback that passes the frame to look(), stores the result and only then calls
 * the steering function, which can therefore read the current frame as the last entry and schedule
 * keys for the next. Text is checked by drawing the expected string with the same font and
 * comparing pixels, not by recognising letters. startOf() repeats the random draws of a new game
 * in a tiny program of its own, so a test can know the wall and angle for a seed.
 */
#include "bricks_view.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/runtime_state.h"
#include "headless_test.h"
#include "graphics/font.h"
#include "graphics/pixels/raster.h"
#include "quickjolt/quickjolt.h"

namespace bricks_view {

namespace {

constexpr int kStatusX = 500, kTextY = 11;

int textHeight() { return qj::Font::standard().height(); }

// Compares colour integers, not raw pixels, so the two surfaces may differ in format. A strip that
// would reach past the right or bottom edge counts as different and is never read; x and y must
// not be negative.
bool sameStrip(const qj::Surface& frame, int x, int y, const qj::Surface& expected) {
  if (x + expected.width > frame.width || y + expected.height > frame.height) return false;
  for (int row = 0; row < expected.height; ++row)
    for (int col = 0; col < expected.width; ++col)
      if (colourAt(frame, x + col, y + row) != expected.colourOf(expected.pixelAt(col, row)))
        return false;
  return true;
}

qj::ScriptEvent keyEvent(int frame, const char* key, bool down) {
  qj::ScriptEvent e;
  qj::KeyName name{};
  qj::lookUpKey(key, name);
  e.frame = frame;
  e.kind = down ? qj::ScriptEvent::KeyDown : qj::ScriptEvent::KeyUp;
  e.scanCode = name.scanCode;
  e.virtualKey = name.virtualKey;
  return e;
}

}  // namespace

int colourAt(const qj::Surface& frame, int x, int y) { return frame.colourOf(frame.pixelAt(x, y)); }

// A colour integer holds red in its low byte, so the mask rejects any green or blue. The accepted
// reds are 97, 103, ... 187, each one more than a multiple of 3.
bool isBallColour(int colour) {
  if (colour & 0xFFFF00) return false;
  return colour >= 97 && colour <= 187 && (colour - 97) % 6 == 0;
}

// The shift picks the channel: value 1 stays in the low byte, 3 moves to the top one. Column 0
// gives 255 and column 63 gives 66.
int brickColour(int value, int column) { return (255 - 3 * column) << (8 * (value - 1)); }

namespace {

// Columns left..right of each row of the ball's outline (its largest disc).
struct Span {
  int left, right;
};
// Drawn once with the library's own circle fill, so the spans agree with its rounding. A row
// without pixels would keep the empty span {32, -1}.
const std::array<Span, 32>& ballOutline() {
  static const std::array<Span, 32> outline = [] {
    qj::Surface disc = qj::Surface::make(32, 32, qj::PixelFormat::Rgb888);
    qj::fillCircle(disc, 16, 16, 16, qj::Paint{1, false}, false);
    std::array<Span, 32> rows{};
    for (int y = 0; y < 32; ++y) {
      rows[y] = {32, -1};
      for (int x = 0; x < 32; ++x)
        if (disc.pixelAt(x, y)) rows[y] = {std::min(rows[y].left, x), std::max(rows[y].right, x)};
    }
    return rows;
  }();
  return outline;
}

constexpr int kTopOverlays = 37;  // the legend and the texts cover y 5..36

}  // namespace

Seen look(const qj::Surface& frame) {
  Seen seen;
  // One span per frame row, so a frame may be at most 600 rows high. A row without ball pixels
  // keeps right = -1, which the search below tests.
  std::array<Span, 600> rows;
  int minY = frame.height, maxY = -1;
  for (int y = 0; y < frame.height; ++y) {
    rows[y] = {frame.width, -1};
    const auto* row = reinterpret_cast<const std::uint32_t*>(frame.row(y));
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t p = row[x];
      // Pixels are read raw here, with red in bits 16 to 23, the reverse of the colour integer's
      // order.
      if ((p & 0x00FFFF) != 0) continue;  // ball pixels have no green and no blue
      if (!isBallColour(static_cast<int>(p >> 16))) continue;
      rows[y].left = std::min(rows[y].left, x);
      rows[y].right = std::max(rows[y].right, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  // The top row shows unless the overlays at the top cover it; then the bottom row does.
  int ballY = 0;
  bool rowKnown = true;
  // Examples: rows 200..231 give ballY 200; rows 20..51 give 51 - 31 = 20 from the bottom row;
  // rows 0..20 give -11, a ball partly above the frame. If the rows seen are, say, 10..30, either
  // end may be hidden, so the ball is reported as not seen.
  if (maxY < 0) rowKnown = false;
  else if (minY >= kTopOverlays) ballY = minY;
  else if (maxY >= kTopOverlays && maxY < kPaddleY) ballY = maxY - 31;
  else if (minY > 0) rowKnown = false;
  else ballY = maxY - 31;  // cut by the top edge, bottom row clear of everything
  if (rowKnown) {
    const auto& outline = ballOutline();
    for (int sy = 0; sy < 32 && !seen.ballSeen; ++sy) {
      const int y = ballY + sy;
      if (y < 0 || y >= frame.height || rows[y].right < 0) continue;
      const Span want = outline[sy];
      // A row partly covered by an overlay is narrower than the outline and is passed over. The
      // first row of full width settles ballX.
      if (rows[y].right - rows[y].left != want.right - want.left) continue;
      if (rows[y].left == 0 || rows[y].right == frame.width - 1) continue;  // maybe cut by an edge
      seen.ballSeen = true;
      seen.ballX = rows[y].left - want.left;
      seen.ballY = ballY;
    }
  }
  const int paddleRow = kPaddleY + 22;
  for (int x = 0; x + 127 < frame.width; ++x) {
    // The paddle is known by its two end pixels, 127 apart: white on the left, and blue lowered by
    // 127 on the right.
    if (colourAt(frame, x, paddleRow) == 0xFFFFFF &&
        colourAt(frame, x + 127, paddleRow) == 0xFFFFFF - 127 * 65536) {
      seen.paddleX = x;
      break;
    }
  }
  // Converted once to the frame's raw pixel form, so the inner loop compares plain integers. Index
  // 0 stays unused because 0 means a cleared brick.
  static const auto brickPixels = [] {
    std::array<std::array<std::uint32_t, 64>, 4> pixels{};
    for (int v = 1; v <= 3; ++v)
      for (int i = 0; i < 64; ++i) pixels[v][i] = qj::rgb888Of(brickColour(v, i));
    return pixels;
  }();
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      // With some 800 pixels hidden, about 1248 still match, above the limit of 1000. The ramps
      // differ in channel, so no pixel counts for two values.
      std::array<int, 4> matches{};
      for (int y = brickY(r); y < brickY(r) + 32; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(frame.row(y)) + brickX(c);
        for (int i = 0; i < 64; ++i)
          for (int v = 1; v <= 3; ++v) matches[v] += row[i] == brickPixels[v][i];
      }
      // The ball covers at most about 800 of a brick's 2048 pixels.
      for (int v = 1; v <= 3; ++v)
        if (matches[v] > 1000) seen.bricks[c][r] = v;
    }
  }
  // Copied so that the strip outlives the frame. The row copy takes 4 bytes a pixel, so the frame
  // must have the strip's pixel layout.
  seen.statusStrip = qj::Surface::make(frame.width - kStatusX, textHeight(), qj::PixelFormat::Rgb888);
  for (int y = 0; y < seen.statusStrip.height; ++y)
    std::memcpy(seen.statusStrip.row(y), frame.row(kTextY + y) + kStatusX * 4,
                static_cast<std::size_t>(seen.statusStrip.width) * 4);
  return seen;
}

// The returned reference stays valid as more texts are cached, since a map does not move its
// entries.
const qj::Surface& renderedText(const std::string& text, int width) {
  static std::map<std::pair<std::string, int>, qj::Surface> cache;
  auto it = cache.find({text, width});
  if (it != cache.end()) return it->second;
  qj::Surface strip = qj::Surface::make(width, textHeight(), qj::PixelFormat::Rgb888);
  qj::Font::standard().draw(strip, 0, 0, text, 0xFFFFFF, 0, false);
  return cache.emplace(std::make_pair(text, width), std::move(strip)).first->second;
}

// `right` is exclusive: the last column compared is right - 1.
bool showsText(const qj::Surface& frame, int x, int y, const std::string& text, int right) {
  return sameStrip(frame, x, y, renderedText(text, right - x));
}

bool statusIs(const Seen& seen, const std::string& text) {
  // Only the text's own box: the ball may stand beside it near the top edge.
  const int width = qj::Font::standard().widthOf(text);
  return width <= seen.statusStrip.width && sameStrip(seen.statusStrip, 0, 0, renderedText(text, width));
}

std::string statusText(int points, int lives) {
  if (lives == 0) return "Game over! Points:" + std::to_string(points) + " Press F1 to restart";
  return "Points: " + std::to_string(points) + " Lives: " + std::to_string(lives);
}

Play play(std::uint32_t seed, int frames, const std::string& script, const Steer& steer) {
  Play result;
  qj::HeadlessOptions options = qjtest::optionsWith(script, frames);
  options.seed = seed;
  // The callback holds `result` by reference, and the run ends before play() returns. Without a
  // steering function the game runs on to its own end or the frame limit.
  options.onFrame = [&](const qj::Frame& frame) {
    result.frames.push_back(look(*frame.pixels));
    if (steer && !steer(result, static_cast<qj::HeadlessDevice&>(qj::display())))
      qj::endProgram(0, true);
  };
  result.result = qj::runHeadless(bricksMain, std::move(options));
  return result;
}

bool Autopilot::operator()(const Play& sofar, qj::HeadlessDevice& device) {
  const int number = static_cast<int>(sofar.frames.size());
  const Seen& seen = sofar.frames.back();
  if (!seen.ballSeen || seen.paddleX < 0) return true;
  // The offset steps through -44, -22, 0, 22, 44, changing every 97 frames and repeating after
  // 485.
  const int offset = (number / 97 % 5 - 2) * 22;
  // Puts the ball's centre (+16) over the paddle's centre (+64), then shifts the paddle. At offset
  // -44 the ball lands 108 pixels from the paddle's left end.
  const int target = seen.ballX + 16 - 64 + offset;
  int want = 0;
  // Within 2 pixels of the target no key is wanted, which keeps the paddle from swinging back and
  // forth.
  if (seen.paddleX > target + 2) want = 203;
  if (seen.paddleX < target - 2) want = 205;
  if (want == held_) return true;
  // The old key is released before the new one goes down, so a change of direction never asks for
  // both. held_ carries over between calls, so each run needs a fresh Autopilot.
  if (held_) device.addScriptEvent(keyEvent(number + 1, held_ == 203 ? "Left" : "Right", false));
  if (want) device.addScriptEvent(keyEvent(number + 1, want == 203 ? "Left" : "Right", true));
  held_ = want;
  return true;
}

Start startOf(std::uint32_t seed) {
  // Static because the program passed to the run captures nothing and can reach only static
  // storage. The caller gets a copy.
  static Start start;
  qj::HeadlessOptions options;
  options.seed = seed;
  qj::runHeadless(
      [] {
        // The order of draws matters: column by column, then the angle. Another order would give
        // other values for the same seed.
        for (int c = 0; c < kColumns; ++c)
          for (int r = 0; r < kRows; ++r) start.bricks[c][r] = RandomUpTo(2) + 1;
        start.angle = RandomUpTo(100) + 50;
        return 0;
      },
      std::move(options));
  return start;
}

}  // namespace bricks_view
