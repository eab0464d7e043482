// starlogo: 400 stars of eight speeds stream across a dark blue 640 x 480 full screen
// while the word STAR, built of bevelled blocks, bounces in front of them.
// Keys: Escape quits.
#include <array>
#include <cmath>
#include <cstdint>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kStars = 400;
constexpr int kSpeeds = 8;
constexpr int kBlock = 8;  // the sprite of one logo block; sprites 0..7 are the stars
constexpr int kBlockSize = 16;
constexpr int kBands = 98;  // 5-pixel background bands; the last two lie below the screen
constexpr int kBandHeight = 5;
constexpr int kLetters = 4, kLetterRows = 5, kLetterColumns = 4;
constexpr int kLogoLeft = 160, kLogoTop = 300;
constexpr int kBounceHeight = 100;

// The letters of the logo, left to right, each 4 blocks wide and 5 high; 1 is a block.
constexpr std::array<std::int32_t, kLetters * kLetterRows * kLetterColumns> logoCells = {
    // S
    0, 1, 1, 1,
    1, 0, 0, 0,
    0, 1, 1, 0,
    0, 0, 0, 1,
    1, 1, 1, 0,
    // T
    1, 1, 1, 1,
    0, 1, 1, 0,
    0, 1, 1, 0,
    0, 1, 1, 0,
    0, 1, 1, 0,
    // A
    0, 1, 1, 0,
    1, 0, 0, 1,
    1, 1, 1, 1,
    1, 0, 0, 1,
    1, 0, 0, 1,
    // R
    1, 1, 1, 0,
    1, 0, 0, 1,
    1, 1, 1, 0,
    1, 0, 1, 0,
    1, 0, 0, 1,
};

std::array<std::int16_t, kStars + 1> starX, starY, starSpeed;  // entry 0 is unused
std::int32_t bouncePhase;  // degrees, 0, 2, ..., 178
float degreeFactor;

void paintSprites();

}  // namespace

int starlogoMain() {
  InitSpriteSystem();
  InitKeyboardInput();
  OpenFullScreen(kScreenWidth, kScreenHeight, 32, "VX");
  paintSprites();
  for (int i = 1; i <= kStars; ++i) {
    starX[i] = static_cast<std::int16_t>(RandomUpTo(kScreenWidth - 1));
    starY[i] = static_cast<std::int16_t>(RandomUpTo(kScreenHeight - 1));
    starSpeed[i] = static_cast<std::int16_t>(RandomUpTo(kSpeeds - 1) + 1);
  }
  degreeFactor = 0.017453292f;
  bouncePhase = 0;

  for (;;) {
    ClearFrame(0);
    PollKeyboard();

    BeginDrawing(ScreenTarget());
    for (int i = 0; i < kBands; ++i) FillBox(0, kBandHeight * i, kScreenWidth, kBandHeight, i * 65536);
    EndDrawing();

    // Each star is drawn before it moves, so one that has left the screen skips a frame.
    for (int i = 1; i <= kStars; ++i) {
      ShowSprite(starSpeed[i] - 1, starX[i], starY[i]);
      if (starX[i] >= kScreenWidth) {
        starX[i] = 0;
        starY[i] = static_cast<std::int16_t>(RandomUpTo(kScreenHeight - 1));
      } else {
        starX[i] = static_cast<std::int16_t>(starX[i] + starSpeed[i]);
      }
    }

    bouncePhase += 2;
    if (bouncePhase >= 180) bouncePhase = 0;

    // Every block column lags its left neighbour by one degree of the bounce.
    std::size_t cell = 0;
    for (int letter = 0; letter < kLetters; ++letter)
      for (int r = 0; r < kLetterRows; ++r)
        for (int j = 0; j < kLetterColumns; ++j)
          if (logoCells[cell++] == 1) {
            const double angle = (bouncePhase + j + 180) * double(degreeFactor);
            const int y = qj::roundEven(kBounceHeight * std::sin(angle) + kBlockSize * r + kLogoTop);
            ShowSprite(kBlock, kBlockSize * (j + 5 * letter) + kLogoLeft, y);
          }

    PresentFrame();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

namespace {

// Sprites 0..7: one grey pixel each, brighter for faster stars. Sprite 8: a bevelled block.
void paintSprites() {
  for (int k = 0; k < kSpeeds; ++k) {
    MakeSprite(k, 1, 1);
    BeginDrawing(SpriteTarget(k));
    const int grey = 24 * k + 55;
    PlotPixel(0, 0, MakeColour(grey, grey, grey));
    EndDrawing();
  }
  MakeSprite(kBlock, kBlockSize, kBlockSize);
  BeginDrawing(SpriteTarget(kBlock));
  FillBox(0, 0, kBlockSize, kBlockSize, MakeColour(127, 127, 63));
  const int highlight = MakeColour(200, 200, 100), shadow = MakeColour(63, 63, 31);
  DrawLineBetween(0, 0, 14, 0, highlight);
  DrawLineBetween(0, 1, 13, 1, highlight);
  DrawLineBetween(0, 0, 0, 14, highlight);
  DrawLineBetween(1, 0, 1, 13, highlight);
  DrawLineBetween(1, 15, 15, 15, shadow);
  DrawLineBetween(2, 14, 14, 14, shadow);
  DrawLineBetween(15, 1, 15, 15, shadow);
  DrawLineBetween(14, 2, 14, 15, shadow);
  EndDrawing();
}

}  // namespace
