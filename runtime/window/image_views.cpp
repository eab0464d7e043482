// Image views: static picture controls in a window that show an image they refer to.
#include "device/device.h"
#include "graphics/window_hooks.h"
#include "window/windows_state.h"

using namespace qj;

int BeginGadgetList(Handle window) {
  const DecodedHandle h = decodeHandle(window);
  if (h.kind != HandleKind::Window || !windows().find(h.number)) return 0;
  if (operationFails(FailingOperation::BeginGadgetList)) return 0;
  // Remembered until another call replaces it or dropViewsOf resets it to -1.
  windowsState().gadgetWindow = h.number;
  return 1;
}

int MakeImageView(int view, int x, int y, int width, int height, Handle image) {
  WindowsState& state = windowsState();
  SurfaceEntry* client = runtime().surfaces().find(HandleKind::Window, state.gadgetWindow);
  if (view < -1 || width < 0 || height < 0 || !client || !state.windows.find(state.gadgetWindow))
    return 0;
  if (operationFails(FailingOperation::MakeImageView)) return 0;
  int number = view;
  ImageView* v = state.views.create(number);
  if (!v) return 0;
  v->window = state.gadgetWindow;
  v->x = x;
  v->y = y;
  v->width = width;
  v->height = height;
  // Zero is kept as a per-axis flag, so paintView reads the image's size at each paint: width 0
  // and height 40 with a 100 by 60 image cover 100 by 40 pixels.
  v->imageWidth = width == 0;
  v->imageHeight = height == 0;
  v->image = image;
  // Must be set before showWindow, which without it shows only the client's own pixels.
  client->flags |= kClientHasViews;
  showWindow(v->window);
  return view == -1 ? number : 1;
}

void SetImageViewImage(int view, Handle image) {
  ImageView* v = windowsState().views.find(view);
  if (!v) return;
  // The handle is not checked here; paintView skips one that finds no image, leaving the window's
  // own pixels visible.
  v->image = image;
  showWindow(v->window);
}
