// The window area's part of a run's state: the open windows and the image views in them.
// The client areas' own pixels are in the surface table (HandleKind::Window).
#pragma once

#include "core/object_table.h"
#include "core/runtime_state.h"
#include "core/surface.h"
#include "quickjolt/quickjolt.h"

namespace qj {

inline constexpr int kDefaultWindowBackground = 0xFFFFFF;

struct AppWindow {
  int background = kDefaultWindowBackground;
  Surface composed;  // the own pixels with the views over them, while it has views
};

// A static picture control: it shows the top-left part of its image, as the image is
// whenever the view is painted.
struct ImageView {
  int window = -1;
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool imageWidth = false, imageHeight = false;  // made with 0: the image's own size
  Handle image = 0;
  // The image this view last asked the window system to hold in memory it reads in place
  // (see showWindow): asked once, whatever the answer.
  Handle homeAskedFor = 0;
};

struct WindowsState final : AreaState {
  static constexpr Area kArea = Area::Windows;
  ~WindowsState() override;  // closes the device's windows
  ObjectTable<AppWindow> windows;
  ObjectTable<ImageView> views;
  int gadgetWindow = -1;  // where new views go (BeginGadgetList)
};

inline WindowsState& windowsState() { return runtime().area<WindowsState>(); }
inline ObjectTable<AppWindow>& windows() { return windowsState().windows; }

// Composes window n's client area from its own pixels and its views, and shows it.
void showWindow(int window);
// Forgets the views of window n (it closes or opens anew).
void dropViewsOf(int window);

}  // namespace qj
