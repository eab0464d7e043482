// The state behind the graphics operations: the open screen, the sprites and the
// current drawing target. One run of a program owns one of these.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/object_table.h"
#include "quickjolt/quickjolt.h"
#include "core/surface.h"
#include "graphics/font.h"

namespace qj {

struct Screen {
  bool open = false;
  bool fullScreen = false;
  int deviceWindow = -1;   // the device window that shows it
  int hostWindow = -1;     // for a screen in a window: the program's window number
  int offsetX = 0, offsetY = 0;
  Surface back;
  int frameRate = 0;       // 0: no cap
  std::uint64_t lastPresentMicros = 0;
  bool presentedOnce = false;
};

struct Sprite {
  Surface pixels;
  int keyColour = 0;
  std::uint32_t keyPixel = 0;
};

enum class TargetKind : std::uint8_t { None, Screen, Sprite, Image };

struct DrawingState {
  TargetKind kind = TargetKind::None;
  int number = 0;
  int front = 0;
  int back = 0xFFFFFF;
  int mode = 0;
  const Font* font = nullptr;  // nullptr: the default font
};

struct GraphicsState {
  Screen screen;
  ObjectTable<Sprite> sprites;
  DrawingState drawing;
  // Keyboard snapshot and the keys KeyReleasedNow has seen down.
  std::array<bool, 256> snapshot{};
  std::array<bool, 256> seenDown{};
};

// Inline, as every drawing operation asks for the state and its current surface.
extern GraphicsState* graphicsState;  // made on first use
GraphicsState& makeGraphics();
inline GraphicsState& graphics() { return graphicsState ? *graphicsState : makeGraphics(); }

// The pixel format new surfaces take: the open screen's, 8-8-8 before one is open.
PixelFormat screenFormat();

void resetFonts();  // forgets every loaded font

// Encoded drawing targets.
Target encodeTarget(TargetKind kind, int number);
// The surface a target names, or nullptr when it names nothing (any more).
Surface* resolveTarget(TargetKind kind, int number);
// The current target's surface, nullptr outside BeginDrawing/EndDrawing.
inline Surface* drawingSurface() {
  GraphicsState& g = graphics();
  if (g.drawing.kind == TargetKind::Screen) return g.screen.open ? &g.screen.back : nullptr;
  return resolveTarget(g.drawing.kind, g.drawing.number);
}

// Supplied by the window part: the surface of image n, and showing a screen's pixels
// in its host window.
Surface* imageSurface(int number);
void presentInWindow(int window, const Surface& pixels, int x, int y);

}  // namespace qj
