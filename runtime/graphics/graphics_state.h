// The graphics area's part of a run's state: the open screen, the fonts and the current
// drawing target. The pixels themselves (screen buffers, sprites, images) live in the
// run's surface table.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object_table.h"
#include "core/runtime_state.h"
#include "core/surface.h"
#include "graphics/font.h"
#include "graphics/sprites3d_state.h"
#include "quickjolt/quickjolt.h"

namespace qj {

struct Screen {
  bool open = false;
  bool fullScreen = false;
  int deviceWindow = -1;   // the device window that shows it
  int hostWindow = -1;     // for a screen in a window: the program's window number
  int offsetX = 0, offsetY = 0;
  SurfaceEntry* backEntry = nullptr;  // in the surface table while the screen is open
  SurfaceEntry* frontEntry = nullptr;  // a full screen's visible front buffer once made (frontBuffer)
  // The front buffer's pixels are the frame the display shows and can give back exactly:
  // its own memory holds no pages until something asks for them (leaveFrontToDisplay).
  bool frontInDisplay = false;
  int frameRate = 0;       // 0: no cap
  std::uint64_t frameDueMicros = 0;  // the frame rate's next deadline
  bool pacedOnce = false;            // the deadlines have started
  // A ClearFrame not written yet: the rows from clearedRows down are still to take
  // clearPixel. A box across the whole width painted from the top down (a background of
  // bands) takes its rows without the clear under them (paintRowsOverClear); anything
  // else that reaches the pixels writes the rest of the clear first (back()).
  bool clearPending = false;
  std::uint32_t clearPixel = 0;
  int clearedRows = 0;

  // The back buffer's pixels, every clear written.
  Surface& back() {
    if (clearPending) writePendingClear();
    return backEntry->pixels;
  }
  void writePendingClear();
};

struct DrawingState {
  HandleKind kind = HandleKind::None;
  int number = 0;
  int front = 0;
  int back = 0xFFFFFF;
  int mode = 0;
  const Font* font = nullptr;  // nullptr: the default font
};

struct GraphicsState final : AreaState {
  static constexpr Area kArea = Area::Graphics;
  ~GraphicsState() override;  // closes an open full screen

  Screen screen;
  // The program holds the front surface (ScreenFrontSurface), so a full screen's presents
  // copy what they show into it; without it nothing reads the front, and presents spare
  // the copy.
  bool frontSurfaceTaken = false;
  DrawingState drawing;
  ObjectTable<std::unique_ptr<Font>> fonts;
  Sprites3DState sprites3d;
};

inline GraphicsState& graphics() { return runtime().area<GraphicsState>(); }

// An open full screen's front buffer, made black the first time it is asked for, its
// pixels taken back from the display where they were left to it.
SurfaceEntry& frontBuffer(Screen& screen);
// The same, its pixels as they are: for its size, or to write all of them.
SurfaceEntry& frontBufferEntry(Screen& screen);
// The display shows exactly the front buffer's pixels and can give them back: its own
// memory lets go of them until frontBuffer asks.
void leaveFrontToDisplay(Screen& screen);
inline SurfaceTable& surfaces() { return runtime().surfaces(); }

// The pixel format new surfaces take: the open screen's, 8-8-8 before one is open.
PixelFormat screenFormat();

// The surface a target names, or nullptr when it names nothing (any more). For the
// screen's back buffer its pixels may still lack a pending clear: they are reached
// through drawingSurface() or Screen::back().
SurfaceEntry* resolveTarget(HandleKind kind, int number);

// FillBox on the back buffer while a clear is pending: a box across the whole width is
// painted over the clear's rows (writing the rows between the last one painted and the
// box with the clear); false for any other box, which is then drawn as usual.
bool paintRowsOverClear(Screen& screen, std::int64_t x, std::int64_t y, std::int64_t width,
                        std::int64_t height, int colour);
// The current target's surface, nullptr outside BeginDrawing/EndDrawing.
inline Surface* drawingSurface(GraphicsState& g) {
  if (g.drawing.kind == HandleKind::ScreenBack) return g.screen.open ? &g.screen.back() : nullptr;
  SurfaceEntry* e = resolveTarget(g.drawing.kind, g.drawing.number);
  return e ? &e->pixels : nullptr;
}
inline Surface* drawingSurface() { return drawingSurface(graphics()); }

}  // namespace qj
