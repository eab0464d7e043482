// glyphrain: streams of random letters and digits fall down a character grid on the
// desktop's own full screen; the strokes are windows onto a slowly drifting colour
// field, the head of each stream lit towards white. Keys: any key quits (so does
// switching away from the screen).
#include <cstdint>
#include <string>
#include <vector>

#include <quickjolt/quickjolt.h>

namespace {

constexpr int kHeadsPerColumn = 4;   // writer, eraser, writer, eraser from s = 0 up
constexpr int kNodes = 3;            // the colour field's nodes per axis
constexpr int kChannels = 3;         // red, green, blue
constexpr int kFieldSide = 16;       // texture pixels of the field
constexpr int kNodeSpan = 8;         // texture pixels from one node to the next
constexpr int kHighlightSprite = 0, kFieldSprite = 1, kGlyphLayer = 2;
constexpr int kLayerKey = 1;         // the glyph strokes of writers
constexpr int kPassMillis = 65;
constexpr int kBoldFromHeight = 1200;

std::int32_t W, H, depth;
Handle font;
std::int32_t cellW, cellH, ncols, nrows, xoff, yoff;
std::vector<std::int32_t> heads;    // 4 * ncols + 1 rows; k = 4i + s
std::vector<std::int32_t> anchors;  // ncols + 1
std::int32_t level[kNodes][kNodes][kChannels];  // (x, y, ch), 32..255
std::int32_t step[kNodes][kNodes][kChannels];   // (x, y, ch), -5..-1 or 1..5
std::int32_t channelPhase;
std::int32_t warmUp;

void moveHeads();
void moveField();
void paintField();
void drawHighlights();

}  // namespace

int glyphrainMain() {
  InitKeyboardInput();
  InitSpriteSystem();
  InitSprite3DSystem();
  SetSprite3DQuality(1);
  ScanDesktops();
  W = DesktopWidth(0);
  H = DesktopHeight(0);
  depth = DesktopDepth(0);
  OpenFullScreen(W, H, depth, "");

  const int fontNumber = LoadFontFace(-1, "Courier", H / 75, H >= kBoldFromHeight ? kBoldFace : 0);
  font = FontHandle(fontNumber);
  BeginDrawing(ScreenTarget());
  UseFont(font);
  cellW = TextWidthOf(".") + 2;
  cellH = TextHeightOf(".") + 2;
  EndDrawing();
  ncols = W / cellW;
  nrows = H / cellH;
  xoff = (W - cellW * ncols) / 2;
  yoff = (H - cellH * nrows) / 2;
  warmUp = 2 * nrows;

  heads.assign(std::size_t(kHeadsPerColumn) * ncols + 1, 0);
  anchors.assign(std::size_t(ncols) + 1, 0);
  for (std::int32_t k = 0; k <= kHeadsPerColumn * ncols; ++k) heads[k] = ((k % 4) * nrows) / 4;
  for (int y = 0; y < kNodes; ++y)
    for (int x = 0; x < kNodes; ++x)
      for (int ch = 0; ch < kChannels; ++ch) {
        level[x][y][ch] = RandomUpTo(223) + 32;
        const std::int32_t t = RandomUpTo(9) - 5;
        step[x][y][ch] = t < 0 ? t : t + 1;
      }
  channelPhase = 0;

  for (int i = 0; i < 2; ++i) {
    MakeSprite(i, kFieldSide, kFieldSide, kTextureSprite);
    MakeSprite3D(i, i);
    const double right = i == kHighlightSprite ? cellW - 1 : W - 1;
    const double bottom = i == kHighlightSprite ? cellH - 1 : H - 1;
    WarpSprite3D(i, 0.0, 0.0, right, 0.0, right, bottom, 0.0, bottom);
  }
  MakeSprite(kGlyphLayer, W, H);
  SetSpriteKeyColour(kGlyphLayer, kLayerKey);
  BeginDrawing(SpriteTarget(kHighlightSprite));
  FillBox(0, 0, kFieldSide, kFieldSide, MakeColour(255, 255, 255));
  EndDrawing();

  for (;;) {
    const std::uint32_t t0 = GetTickCount();
    PollKeyboard();
    moveHeads();
    if (warmUp != 0) {
      --warmUp;  // unshown and unpaced
    } else {
      moveField();
      paintField();
      Begin3DPass();
      ShowSprite3D(kFieldSprite, 0, 0);
      drawHighlights();
      End3DPass();
      ShowSpriteKeyed(kGlyphLayer, 0, 0);
      PresentFrame();
      channelPhase = ((channelPhase * 3 + 2) / 2) % 4;
      std::int32_t wait = static_cast<std::int32_t>(t0 - GetTickCount()) + kPassMillis;
      if (wait < 0) wait = 0;
      Sleep(wait);
    }
    if (KeyHeld(-1) || !ScreenHasFocus()) return 0;
  }
}

namespace {

// One of the 36 digits and capitals, equally likely, in the one string every glyph is
// drawn from (a string made for each glyph would be made and freed tens of thousands of
// times before the first frame).
const std::string& randomGlyph() {
  static std::string glyph(1, ' ');
  const std::int32_t v = RandomUpTo(35) + 48;
  glyph[0] = static_cast<char>(v + (v / 58) * 7);
  return glyph;
}

// Every head falls one row; writers draw a glyph in the key colour (opening its strokes
// onto the background), erasers in black. A head that leaves the grid restarts above
// it, behind the head that restarted last in its column.
void moveHeads() {
  BeginDrawing(SpriteTarget(kGlyphLayer));
  UseFont(font);
  for (std::int32_t i = 0; i < ncols; ++i) {
    anchors[i] += 1;
    for (std::int32_t k = kHeadsPerColumn * i; k < kHeadsPerColumn * i + kHeadsPerColumn; ++k) {
      std::int32_t row = heads[k] + 1;
      if (row >= 0 && row < nrows) {
        DrawTextAt(i * cellW + xoff + 1, row * cellH + yoff + 1, randomGlyph(), k % 2, 0);
      } else if (row >= nrows) {
        row = anchors[i] - RandomUpTo(nrows) - nrows / 8;
        if (row > 0) row = 0;
        anchors[i] = row;
      }
      heads[k] = row;
    }
  }
  EndDrawing();
}

// The phase's channel of every node steps on; a level past 32..255 lands on the bound
// and turns back with a fresh step.
void moveField() {
  const std::int32_t ch = channelPhase;
  for (int y = 0; y < kNodes; ++y)
    for (int x = 0; x < kNodes; ++x) {
      std::int32_t v = level[x][y][ch] + step[x][y][ch];
      if (v < 32 || v > 255) {
        const std::int32_t s = v < 32 ? 0 : 1;
        v = 32 + 223 * s;
        step[x][y][ch] = (RandomUpTo(4) + 1) * (1 - 2 * s);
      }
      level[x][y][ch] = v;
    }
}

// The 16 x 16 field texture, interpolated between the nodes in steps of 1/8.
void paintField() {
  BeginDrawing(SpriteTarget(kFieldSprite));
  for (int cy = 0; cy <= 1; ++cy)
    for (int cx = 0; cx <= 1; ++cx)
      for (int py = 0; py < kNodeSpan; ++py)
        for (int px = 0; px < kNodeSpan; ++px) {
          std::int32_t value[kChannels];
          for (int ch = 0; ch < kChannels; ++ch)
            value[ch] = (level[cx][cy][ch] * (8 - px) * (8 - py) + level[cx + 1][cy][ch] * px * (8 - py) +
                         level[cx][cy + 1][ch] * (8 - px) * py + level[cx + 1][cy + 1][ch] * px * py) /
                        64;
          PlotPixel(cx * kNodeSpan + px, cy * kNodeSpan + py, MakeColour(value[0], value[1], value[2]));
        }
  EndDrawing();
}

// The cell of every writer head on the grid lit at alpha 192, the cell above at 96.
void drawHighlights() {
  for (std::int32_t i = 0; i < ncols; ++i)
    for (std::int32_t k = kHeadsPerColumn * i + 1; k < kHeadsPerColumn * i + kHeadsPerColumn; k += 2) {
      if (heads[k] < 0 || heads[k] > nrows) continue;
      for (std::int32_t j = 0; j <= 1; ++j)
        ShowSprite3D(kHighlightSprite, i * cellW + xoff, (heads[k] - j) * cellH + yoff, j == 0 ? 192 : 96);
    }
}

}  // namespace
