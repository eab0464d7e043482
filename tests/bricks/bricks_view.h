// Reading a bricks frame as a player sees it: where the ball and the paddle are, which
// bricks stand, and what the status text says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/surface.h"
#include "device/headless/headless_device.h"

int bricksMain();  // the game's entry

namespace bricks_view {

constexpr int kColumns = 9, kRows = 6;
constexpr int kPaddleY = 550;

inline int brickX(int c) { return 100 + 65 * c; }
inline int brickY(int r) { return 50 + 33 * r; }

// The colour integer at (x, y) of a frame.
int colourAt(const qj::Surface& frame, int x, int y);

// Ball pixels are red only, 187 - 6k for the disc k = 0..15; no brick column has
// such a red (theirs are multiples of 3).
bool isBallColour(int colour);
// The colour of column i of brick sprite `value` (1 red, 2 green, 3 blue).
int brickColour(int value, int column);

struct Seen {
  bool ballSeen = false;
  int ballX = 0, ballY = 0;  // top-left corner of the ball sprite
  int paddleX = -1;          // -1: no paddle found
  std::array<std::array<int, kRows>, kColumns> bricks{};  // 0 cleared, else the value
  qj::Surface statusStrip;   // x 500..799 of the text rows, where the status line stands
};

// True when the status strip starts with exactly the box of `text`.
bool statusIs(const Seen& seen, const std::string& text);

// Ball, paddle and bricks of a frame. The ball is found from the rows whose whole span
// shows, since the texts, the legend and the paddle are drawn over it.
Seen look(const qj::Surface& frame);

// The pixels of `text` as DrawTextAt draws it in white on black in the default font,
// at the top-left of a black strip `width` pixels wide.
const qj::Surface& renderedText(const std::string& text, int width);
// True when the frame shows exactly `text` at (x, y) (white on black), with black up to
// `right` after it.
bool showsText(const qj::Surface& frame, int x, int y, const std::string& text, int right);

// The status line the game shows for `points` and `lives`.
std::string statusText(int points, int lives);

// A whole headless run of bricks, with what every frame showed.
struct Play {
  qj::HeadlessResult result;
  std::vector<Seen> frames;  // frames[n - 1] is frame n
  const Seen& frame(int n) const { return frames.at(static_cast<std::size_t>(n - 1)); }
};

// Called after every frame with the frames so far; may add script events for later
// frames. Returns false to stop the game there.
using Steer = std::function<bool(const Play& sofar, qj::HeadlessDevice& device)>;

Play play(std::uint32_t seed, int frames, const std::string& script = "", const Steer& steer = {});

// Keeps the paddle under the ball (Left or Right held for the next frame as needed),
// meeting it at an offset that changes now and then so the ball goes everywhere.
class Autopilot {
 public:
  bool operator()(const Play& sofar, qj::HeadlessDevice& device);

 private:
  int held_ = 0;  // scan code held, 0 for none
};

// What a new game of `seed` starts with: the wall and the ball's angle.
struct Start {
  std::array<std::array<int, kRows>, kColumns> bricks{};
  int angle = 0;
};
Start startOf(std::uint32_t seed);

}  // namespace bricks_view
