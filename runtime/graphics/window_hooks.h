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
  // own pixels lag behind it until takeScreenIntoClient.
  kClientBehindScreen = 1,
  // Image views cover parts of the client area: it is shown composed, never straight.
  kClientHasViews = 2,
};

using WindowPainter = void (*)(int window);
// Set by the window area: composes window n's client area and shows it.
void setWindowPainter(WindowPainter painter);
// Shows window n's client area (through the painter; as it stands without one).
void paintWindow(int window);

// Copies the screen inside the window into the window's own pixels when they lag
// behind it (kClientBehindScreen), so that whatever reads them next sees what was shown.
void takeScreenIntoClient(SurfaceEntry& client);

}  // namespace qj
