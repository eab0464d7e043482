// Showing a client area: its own pixels as they stand, or, under image views, a picture
// composed of the own pixels with every view's image over them.
#include <algorithm>

#include "device/device.h"
#include "graphics/pixels/image_copies.h"
#include "graphics/window_hooks.h"
#include "window/windows_state.h"

namespace qj {

namespace {

// The rectangle a view covers: its own size, or its image's on an axis made with 0.
void paintView(Surface& into, const ImageView& view) {
  const SurfaceEntry* image = runtime().surfaces().find(view.image);
  if (!image || decodeHandle(view.image).kind != HandleKind::Image) return;
  const Surface& pixels = image->pixels;
  const int width = view.imageWidth ? pixels.width : view.width;
  const int height = view.imageHeight ? pixels.height : view.height;
  // A view larger than its image shows the image at its top-left, the window behind.
  copyRect(into, view.x, view.y, pixels, 0, 0, std::min(width, pixels.width),
           std::min(height, pixels.height));
}

// The image of the window's one view when that view shows it over all of the client area,
// from the client's top-left: the own pixels beneath are then never seen.
SurfaceEntry* imageOverWholeClient(int window, const Surface& client, ImageView*& over) {
  int views = 0;
  windowsState().views.forEach([&](int, ImageView& view) {
    if (view.window == window && ++views == 1) over = &view;
  });
  if (views != 1 || over->x != 0 || over->y != 0 || decodeHandle(over->image).kind != HandleKind::Image)
    return nullptr;
  SurfaceEntry* image = runtime().surfaces().find(over->image);
  if (!image) return nullptr;
  const Surface& pixels = image->pixels;
  const int width = std::min(over->imageWidth ? pixels.width : over->width, pixels.width);
  const int height = std::min(over->imageHeight ? pixels.height : over->height, pixels.height);
  const bool whole = width >= client.width && height >= client.height && pixels.format == client.format;
  return whole ? image : nullptr;
}

// An image of exactly the client's layout is itself the composed picture.
bool isThePicture(const Surface& image, const Surface& client) {
  return image.width == client.width && image.height == client.height && image.pitch == client.pitch;
}

// The composed picture lives where the window system reads it in place, where it offers
// that: a present then copies nothing more (made once for the client's size).
void prepareComposed(int window, AppWindow& w, const Surface& client) {
  Surface& composed = w.composed;
  if (composed.width == client.width && composed.height == client.height && composed.format == client.format &&
      composed.pitch == client.pitch)
    return;
  composed = Surface::make(client.width, client.height, client.format, 0,
                           display().sharedPixels(window, client.width, client.height, client.format));
}

// Where the window system offers memory it reads in place, the image shown over the whole
// window moves there, once: a present then copies nothing. Its old pages go back to the
// system as they are copied, so the picture is never held twice.
void moveIntoWindowMemory(int window, ImageView& view, SurfaceEntry& image) {
  if (view.homeAskedFor == view.image) return;
  view.homeAskedFor = view.image;
  Surface& pixels = image.pixels;
  if (pixels.storage.get_allocator().home) return;  // it lives in such memory already
  std::shared_ptr<PixelHome> home = display().sharedPixels(window, pixels.width, pixels.height, pixels.format);
  if (!home) return;
  Surface moved = Surface::make(pixels.width, pixels.height, pixels.format, 0, home);
  if (moved.storage.data() != home->bytes() || moved.pitch != pixels.pitch) return;
  moveOutOfHeapStorage(moved.storage.data(), pixels.storage.data(), pixels.storage.size());
  pixels = std::move(moved);
  ++image.version;  // the pixels have a new address
}

}  // namespace

void showWindow(int window) {
  SurfaceEntry* client = runtime().surfaces().find(HandleKind::Window, window);
  AppWindow* w = windows().find(window);
  if (!client || !w || !hasDevices()) return;
  ImageView* over = nullptr;
  SurfaceEntry* image = client->flags & kClientHasViews ? imageOverWholeClient(window, client->pixels, over) : nullptr;
  if (image && isThePicture(image->pixels, client->pixels)) {
    w->composed = Surface();
    moveIntoWindowMemory(window, *over, *image);
    display().showPixels(window, image->pixels);
    return;
  }
  if (!image) bringClientUpToDate(*client);  // the own pixels show, at least in part
  if (!(client->flags & kClientHasViews)) {
    display().showPixels(window, client->pixels);
    return;
  }
  prepareComposed(window, *w, client->pixels);
  // Copied into the storage it has (same size every time); a view over all of it paints
  // every pixel itself.
  if (!image) w->composed = client->pixels;
  windowsState().views.forEach([&](int, ImageView& view) {
    if (view.window == window) paintView(w->composed, view);
  });
  display().showPixels(window, w->composed);
}

void dropViewsOf(int window) {
  std::vector<int> numbers;
  windowsState().views.forEach([&](int number, ImageView& view) {
    if (view.window == window) numbers.push_back(number);
  });
  for (int number : numbers) windowsState().views.drop(number);
  if (windowsState().gadgetWindow == window) windowsState().gadgetWindow = -1;
}

}  // namespace qj
