// What the graphics area and the window area tell each other about client areas, which
// sit in the surface table as HandleKind::Window entries. The window area composes a
// client area from its own pixels and its image views and shows it; graphics draws into
// the own pixels (WindowTarget, a screen inside the window) and asks for the showing.
#pragma once

#include "core/surface_table.h"

namespace qj {

// Flags of a client area's surface entry.
enum ClientFlags : int {
  // The screen inside the window was last shown straight from its back buffer, so the
  // own pixels lag behind it until bringClientUpToDate.
  kClientBehindScreen = 1,
  // Image views cover parts of the client area: it is shown composed, never straight.
  kClientHasViews = 2,
  // The own pixels are all the window's background (the entry's unpaintedPixel) but not
  // written yet: a window that a screen covers whole never needs them.
  kClientUnpainted = 4,
};

using WindowPainter = void (*)(int window);
// Set by the window area: composes window n's client area and shows it.
void setWindowPainter(WindowPainter painter);
// Shows window n's client area (through the painter; as it stands without one).
void paintWindow(int window);

// Brings a client area's own pixels up to date before anything reads or draws on them:
// paints the background they were left without (kClientUnpainted) and copies in the
// screen shown over them (kClientBehindScreen), so that what reads them sees what was shown.
void bringClientUpToDate(SurfaceEntry& client);

}  // namespace qj
