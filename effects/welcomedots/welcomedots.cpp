// welcomedots: the words BIENVENUE and CORVANTIS as glowing orange dots circling in a
// travelling wave over three swinging colour bars, all blended additively.
// Keys: every key typed flips the blue of the background; Escape quits.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kTexture = 4;           // sprite flag: a 3D sprite's texture
constexpr int kDot = 0;               // sprite and 3D sprite of the dot
constexpr int kRedBar = 1, kGreenBar = 2, kBlueBar = 3;
constexpr int kBarWidth = 1024, kBarHeight = 128;
// The bars are painted one under the other, each in a band of its own, and grabbed from there.
constexpr int bandTop(int bar) { return (bar - kRedBar) * kBarHeight; }
constexpr int kDotColour = 5605631;   // red 255, green 136, blue 85
constexpr int kDotX = 100, kDotY = 100, kDotRadius = 8, kDotSize = 16;
constexpr int kSourceAlpha = 5, kDestinationAlpha = 7;
constexpr float kTimeStep = 0.075f;
constexpr float kBarPhase[] = {0.0f, 1.57f, 3.14f};  // red, green, blue

// A word's pixels as read back from the screen: (tw + 1) x (th + 1) cells, x in 0..tw,
// y in 0..th; a cell that is not black is a dot.
struct DotGrid {
  std::int32_t tw = 0, th = 0;
  std::vector<std::int32_t> cells;
  std::int32_t at(int x, int y) const { return cells[std::size_t(y) * (tw + 1) + x]; }
};

const std::string greeting = "BIENVENUE";
const std::string name = "CORVANTIS";
DotGrid greetingGrid, nameGrid;
std::int32_t v;  // the exclusive-or of the first characters typed
float t;

DotGrid buildDotGrid(const std::string& word);
void paintBars();
void showDots(const DotGrid& grid, int rowOffset, int top);

}  // namespace

int welcomedotsMain() {
  InitSpriteSystem();
  InitSprite3DSystem();
  InitKeyboardInput();
  OpenFullScreen(kScreenWidth, kScreenHeight, 32, "");
  v = 0;
  t = 0.0f;

  // The name first, then the greeting, whose disc stays on the back buffer for the grab.
  nameGrid = buildDotGrid(name);
  greetingGrid = buildDotGrid(greeting);
  GrabScreenToSprite(kDot, kDotX - kDotRadius, kDotY - kDotRadius, kDotSize, kDotSize, kTexture);
  MakeSprite3D(kDot, kDot);
  paintBars();
  for (int bar = kRedBar; bar <= kBlueBar; ++bar) {
    GrabScreenToSprite(bar, 0, bandTop(bar), kBarWidth, kBarHeight, kTexture);
    MakeSprite3D(bar, bar);
  }

  for (;;) {
    PollKeyboard();
    const std::string typed = TypedText();
    const std::int32_t c = typed.empty() ? 0 : static_cast<unsigned char>(typed[0]);
    v ^= c;
    ClearFrame(MakeColour(0, 0, v * 100));

    Begin3DPass();
    SetSprite3DBlending(kSourceAlpha, kDestinationAlpha);
    for (int bar = kRedBar; bar <= kBlueBar; ++bar) {
      const double angle = double(t) + double(kBarPhase[bar - kRedBar]);
      ShowSprite3D(bar, 0, qj::roundEven(256 * std::sin(angle) + 320));
    }
    showDots(greetingGrid, 0, 64);
    showDots(nameGrid, 10 * greetingGrid.th, 96);  // 32 pixels below the greeting's last row
    End3DPass();
    t = qj::toFloat(double(t) + double(kTimeStep));
    PresentFrame();

    if (KeyHeld(kScanEscape)) {
      LeaveFullScreen();
      return 0;
    }
  }
}

namespace {

// The word in red on black at the top-left corner, read back pixel by pixel; then the
// dot's disc, well away from the part read.
DotGrid buildDotGrid(const std::string& word) {
  ClearFrame(0);
  BeginDrawing(ScreenTarget());
  DotGrid grid;
  grid.tw = TextWidthOf(word);
  grid.th = TextHeightOf(word);
  grid.cells.assign(std::size_t(grid.tw + 1) * (grid.th + 1), 0);
  DrawTextAt(0, 0, word, 255, 0);
  for (int y = 0; y <= grid.th; ++y)
    for (int x = 0; x <= grid.tw; ++x) grid.cells[std::size_t(y) * (grid.tw + 1) + x] = ReadPixel(x, y);
  FillCircle(kDotX, kDotY, kDotRadius, kDotColour);
  EndDrawing();
  return grid;
}

// Three bars, one above the other, each a stack of ever smaller boxes ever brighter:
// row y of a bar gets 4 * min(y, 127 - y).
void paintBars() {
  ClearFrame(0);
  BeginDrawing(ScreenTarget());
  for (int i = 0; i <= 64; ++i) {
    const int h = kBarHeight - 2 * i;
    FillBox(0, bandTop(kRedBar) + i, kBarWidth, h, MakeColour(4 * i, 0, 0));
    FillBox(0, bandTop(kGreenBar) + i, kBarWidth, h, MakeColour(0, 4 * i, 0));
    FillBox(0, bandTop(kBlueBar) + i, kBarWidth, h, MakeColour(0, 0, 4 * i));
  }
  EndDrawing();
}

// Every dot of a word, circling on its own phase of the wave, brighter row by row (the
// runtime takes the alpha 10y modulo 256). Both words start at the greeting's left edge;
// the sums run left to right as written: 20 cos(a) + 10y + rowOffset + top.
void showDots(const DotGrid& grid, int rowOffset, int top) {
  for (int y = 0; y <= grid.th; ++y)
    for (int x = 0; x <= grid.tw; ++x) {
      if (grid.at(x, y) == 0) continue;
      const double a = double(t) + x / 20.0 + y / 20.0;
      const double dotX = 20 * std::sin(a) + (10 * x - 5 * greetingGrid.tw) + 512;
      const double dotY = 20 * std::cos(a) + 10 * y + rowOffset + top;  // + 0 is exact
      ShowSprite3D(kDot, qj::roundEven(dotX), qj::roundEven(dotY), 10 * y);
    }
}

}  // namespace
