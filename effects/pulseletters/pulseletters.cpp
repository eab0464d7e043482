// pulseletters: the word BEAT in red ring blocks at the top-left of a 1024 x 768 full
// screen; the grid the blocks stand on breathes between 16 and 48 pixels with the clock.
// Keys: Escape quits.
#include <array>
#include <cmath>
#include <cstdint>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kRing = 0;  // the sprite of one block
constexpr int kRingSize = 32;
constexpr int kRings = 17;
constexpr int kLetters = 4, kLetterRows = 5, kLetterColumns = 4;

using LetterCells = std::array<std::int32_t, kLetterRows * kLetterColumns>;

// One table per letter, 4 blocks wide and 5 high; 1 is a block.
constexpr std::array<LetterCells, kLetters> letterCells = {{
    {1, 1, 1, 0,
     1, 0, 0, 1,
     1, 1, 1, 0,
     1, 0, 0, 1,
     1, 1, 1, 0},  // B
    {1, 1, 1, 1,
     1, 0, 0, 0,
     1, 1, 1, 0,
     1, 0, 0, 0,
     1, 1, 1, 1},  // E
    {0, 1, 1, 0,
     1, 0, 0, 1,
     1, 1, 1, 1,
     1, 0, 0, 1,
     1, 0, 0, 1},  // A
    {1, 1, 1, 1,
     0, 1, 1, 0,
     0, 1, 1, 0,
     0, 1, 1, 0,
     0, 1, 1, 0},  // T
}};

float blockPitch;  // pixels from one block to the next, 16..48

}  // namespace

int pulselettersMain() {
  InitSpriteSystem();
  InitKeyboardInput();
  OpenFullScreen(kScreenWidth, kScreenHeight, 32, "Quickjolt");

  // Seventeen nested rings, red 255 outside, each inner one 14 darker.
  MakeSprite(kRing, kRingSize, kRingSize);
  SetSpriteKeyColour(kRing, 0);
  BeginDrawing(SpriteTarget(kRing));
  for (int i = 0; i < kRings; ++i) {
    SetDrawingMode(kOutlinedShapes);
    FillCircle(16, 16, 16 - i, 255 - 14 * i);
  }
  EndDrawing();

  for (;;) {
    ClearFrame(0);
    PollKeyboard();
    blockPitch = qj::toFloat(16.0 * std::cos(GetTickCount() / 1000.0) + 32.0);

    // The fourth letter stands 16 pixels further off than the others.
    const double pitch = blockPitch;
    const std::array<double, kLetters> letterOffset = {0.0, 4.0 * pitch + 16.0, 8.0 * pitch + 32.0,
                                                       12.0 * pitch + 64.0};
    for (int letter = 0; letter < kLetters; ++letter) {
      const LetterCells& cells = letterCells[letter];
      std::size_t cell = 0;
      for (int r = 0; r < kLetterRows; ++r)
        for (int j = 0; j < kLetterColumns; ++j)
          if (cells[cell++] == 1)
            ShowSpriteKeyed(kRing, qj::roundEven(letterOffset[letter] + j * pitch),
                            qj::roundEven(r * pitch));
    }

    PresentFrame();
    if (KeyHeld(kScanEscape)) return 0;
  }
}
