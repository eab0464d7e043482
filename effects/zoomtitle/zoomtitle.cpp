// zoomtitle: the title "Voxtrella" and the slogan "Feel the Vox Power" in a pulsing
// colour inside a frame of coloured lines on an 800 x 600 full screen, and between them
// a red letter picture that grows, shrinks and fades with the pulse. Keys: Escape quits.
#include <string>

#include <quickjolt/quickjolt.h>

namespace {

constexpr int kTop = 50, kBottom = 550, kLeft = 50, kRight = 750;
constexpr int kCentreX = 400, kCentreY = 300;
constexpr int kFrameLines = 11;  // the frame's thickness on every side
const std::string kTitle = "Voxtrella";
const std::string kSlogan = "Feel the Vox Power";
constexpr int kTitleFont = 0;
constexpr int kLetterSprite = 1, kLetterSprite3D = 2;
constexpr int kLetterWidth = 60, kLetterHeight = 90;

std::int32_t pulse;      // 0..255
std::int32_t pulseStep;  // 3 while rising, -1 while falling

// Shows the failure of a preparation step; the program then ends.
int fail(const std::string& title, const std::string& text) {
  ShowMessageBox(title, text, 0);
  return 0;
}

int pulseColour() { return MakeColour(pulse / 2, (255 - pulse) / 2, 255 - pulse); }
void drawLetterPicture();
void drawFrame();

}  // namespace

int zoomtitleMain() {
  if (!InitKeyboardInput()) return fail("keyboard", "Initialisation fail");
  if (!InitSpriteSystem()) return fail("Sprite", "Initialisation fail");
  if (!InitSprite3DSystem()) return fail("Sprite3D", "Initialisation fail");
  if (!LoadFontFace(kTitleFont, "Arial", 72)) return fail("Font", "Loading fail");
  if (!OpenFullScreen(800, 600, 32, "Screen")) return fail("Screen", "Initialisation fail");
  if (!MakeSprite(kLetterSprite, kLetterWidth, kLetterHeight, kTextureSprite))
    return fail("Sprite1", "Creation fail");
  drawLetterPicture();
  if (!MakeSprite3D(kLetterSprite3D, kLetterSprite)) return fail("Sprite1_3D", "Creation fail");

  pulse = 0;
  pulseStep = 0;
  for (;;) {
    pulse += pulseStep;
    if (pulse > 252)
      pulseStep = -1;
    else if (pulse < 1)
      pulseStep = 3;
    PollKeyboard();
    ClearFrame(0);

    BeginDrawing(ScreenTarget());
    UseFont(FontHandle(kTitleFont));
    DrawTextAt(kCentreX - TextWidthOf(kTitle) / 2, kTop + 18, kTitle, pulseColour(), 0);
    drawFrame();
    UseFont(-1);
    DrawTextAt(kCentreX - TextWidthOf(kSlogan) / 2, kBottom - 75, kSlogan, pulseColour(), 0);
    EndDrawing();

    Begin3DPass();
    ScaleSprite3D(kLetterSprite3D, pulse, pulse / 2 + 50);
    ShowSprite3D(kLetterSprite3D, kCentreX - pulse / 2, kCentreY - pulse / 2 + pulse / 4, pulse);
    End3DPass();

    PresentFrame();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

namespace {

// A red "Z" with a bar across it and two black notches, on black (transparent).
void drawLetterPicture() {
  const int red = MakeColour(255, 0, 0);
  BeginDrawing(SpriteTarget(kLetterSprite));
  UseFont(FontHandle(kTitleFont));
  DrawTextAt(0, 0, "Z", red, 0);
  for (int i = 0; i < 8; ++i) DrawLineBy(12, 48 + i, 30, 0, red);
  FillBox(6, 16, 5, 10, 0);
  FillBox(51, 77, 6, 10, 0);
  EndDrawing();
}

// Eleven lines a side, brightest outside; drawn top, bottom, left, right, so the
// vertical sides' colours win in the corners.
void drawFrame() {
  for (int i = 0; i < kFrameLines; ++i) {
    const int horizontal = MakeColour(pulse / 2, 200 / (i + 1), 255 - 24 * i);
    const int vertical = MakeColour(pulse / 4, 200 / (i + 1), 255 - 24 * i);
    DrawLineBetween(kLeft, kTop + i, kRight, kTop + i, horizontal);
    DrawLineBetween(kLeft, kBottom - i, kRight, kBottom - i, horizontal);
    DrawLineBetween(kLeft + i, kTop, kLeft + i, kBottom, vertical);
    DrawLineBetween(kRight - i, kTop, kRight - i, kBottom, vertical);
  }
}

}  // namespace
