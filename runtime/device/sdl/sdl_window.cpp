#include "device/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>

#include "device/sdl/sdl_x11.h"
#include "device/x11/x_window_background.h"
#include "device/x11/x_window_hints.h"

namespace qj {

namespace {

bool failed(const char* what) {
  std::fprintf(stderr, "quickjolt: %s: %s\n", what, SDL_GetError());
  return false;
}

// A surface living in one of the window's shared images is shown as it stands (a full
// screen's while it still fills the window 1:1; else it is scaled as any frame).
bool presentShared(SdlWindow& w, const Surface& pixels) {
  if (w.fullScreen && !showsOneToOne(w, pixels.width, pixels.height)) return false;
  for (auto& image : w.sharedImages)
    if (image->holds(pixels)) {
      if (!image->put()) return false;
      w.shownShared = image.get();
      w.shown = true;
      return true;
    }
  return false;
}

// A scaled full screen's picture where its distinct rows can go to the server.
bool rowsPicture(SdlWindow& w, int frameWidth, int frameHeight, XWindowOfSdl& x, PictureRect& picture) {
  if (!w.fullScreen || !w.shareRows) return false;
  x = xWindowOfSdl(w.window);
  int width = 0, height = 0;
  SDL_GetWindowSize(w.window, &width, &height);
  picture = fitPicture(frameWidth, frameHeight, width, height);
  return x.display != nullptr;
}

// A scaled full screen on X11 goes to the server as its picture's distinct rows.
bool presentByRows(SdlWindow& w, const Surface& pixels) {
  XWindowOfSdl x;
  PictureRect picture;
  if (!rowsPicture(w, pixels.width, pixels.height, x, picture) ||
      !w.pictureRows.show(x.display, x.window, pixels, picture, *w.scaler))
    return false;
  w.shownByRows = true;
  w.shown = true;
  return true;
}

// The X server paints the new window black itself: a window's frames go to its shared
// images when it has them, so SDL's window surface (a second picture of the window's size)
// is made only for a full screen or a frame that needs it, and a full screen's is painted
// by its first frame, not filled and sent once more before it.
void paintBlack(SdlWindow& w) {
  if (paintXWindowBlack(w.window)) return;
  if (SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(w.window);
  }
}

}  // namespace

bool openSdlWindow(const WindowRequest& request, SdlWindow& w) {
  w.width = request.width;
  w.height = request.height;
  w.fullScreen = request.fullScreen;
  // A framed window is shown once the window manager can read what its frame offers.
  const bool framed = !request.fullScreen && !request.style.borderless;
  Uint32 flags = framed ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int x = request.x, y = request.y;
  if (request.fullScreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    x = y = SDL_WINDOWPOS_UNDEFINED;
  } else {
    if (request.style.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (request.style.sizable) flags |= SDL_WINDOW_RESIZABLE;
    if (request.style.centred) x = y = SDL_WINDOWPOS_CENTERED;
  }
  w.window = SDL_CreateWindow(request.title.c_str(), x, y, request.width, request.height, flags);
  if (!w.window) return failed("cannot open a window");
  watchSdlXWindows(w.window);
  const XWindowOfSdl xw = xWindowOfSdl(w.window);
  w.xWindow = xw.window;
  if (framed) {
    offerFrameFunctions(xw.display, xw.window, request.style);
    if (xw.display) {
      mapXWindowBlack(xw.display, xw.window);
      w.showPending = true;
      return true;
    }
    SDL_ShowWindow(w.window);
  }
  paintBlack(w);
  // The server paints a full screen's bars itself, when it is uncovered too: its
  // presents may send the picture alone.
  if (request.fullScreen) setXWindowBackground(xw.display, xw.window, 0);
  return true;
}

// SDL's show returns at once for a window the window manager has mapped already, and
// otherwise waits for it as it would have at the open.
void finishShowing(SdlWindow& w) {
  if (!w.showPending) return;
  w.showPending = false;
  SDL_ShowWindow(w.window);
  if (w.pendingBackground >= 0) {
    const XWindowOfSdl x = xWindowOfSdl(w.window);
    setXWindowBackground(x.display, x.window, w.pendingBackground);
  }
}

// Until the window is shown the server keeps the black it maps it with.
void setSdlWindowBackground(SdlWindow& w, int colour) {
  if (w.showPending) {
    w.pendingBackground = colour;
    return;
  }
  const XWindowOfSdl x = xWindowOfSdl(w.window);
  setXWindowBackground(x.display, x.window, colour);
}

void destroySdlWindow(SdlWindow& w) {
  detachShared(w);
  if (w.window) SDL_DestroyWindow(w.window);
  w = SdlWindow();
}

void detachShared(SdlWindow& w) {
  for (auto& image : w.sharedImages) image->detach();
  w.sharedImages.clear();
  w.shownShared = nullptr;
  w.pictureRows.detach();
  w.shownByRows = false;
}

bool showsOneToOne(SdlWindow& w, int width, int height) {
  int shownWidth = 0, shownHeight = 0;
  SDL_GetWindowSize(w.window, &shownWidth, &shownHeight);
  return w.fullScreen && width == shownWidth && height == shownHeight;
}

std::shared_ptr<XSharedImage> sharedImageFor(SdlWindow& w, int width, int height, PixelFormat format) {
  // The images whose surfaces are gone go with them.
  std::erase_if(w.sharedImages, [&](const std::shared_ptr<XSharedImage>& image) {
    if (image.use_count() > 1 || image->occupied()) return false;
    if (w.shownShared == image.get()) w.shownShared = nullptr;
    image->detach();
    return true;
  });
  const XWindowOfSdl x = xWindowOfSdl(w.window);
  auto image = makeXSharedImage(x.display, x.window, width, height, format);
  if (image) w.sharedImages.push_back(image);
  return image;
}

bool presentToWindow(SdlWindow& w, const Surface& pixels) {
  finishShowing(w);
  if (presentShared(w, pixels)) {
    w.shownByRows = false;
    return true;
  }
  w.shownShared = nullptr;
  if (presentByRows(w, pixels)) return true;
  w.shownByRows = false;
  SDL_Surface* surface = SDL_GetWindowSurface(w.window);
  if (!surface || !surface->pixels) return false;
  PixelTarget target{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch,
                     PixelFormat::Rgb888};
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_RGB565;
  if (format == SDL_PIXELFORMAT_RGB565) target.format = PixelFormat::Rgb565;
  if (!direct) {
    // A rare display format: write ours into a staging image, and let SDL convert it.
    if (w.staging.width != surface->w || w.staging.height != surface->h)
      w.staging = Surface::make(surface->w, surface->h, PixelFormat::Rgb888);
    if (w.staging.empty()) return false;
    target.pixels = w.staging.storage.data();
    target.pitch = w.staging.pitch;
  }
  const PictureRect picture = w.fullScreen ? fitPicture(pixels.width, pixels.height, surface->w, surface->h)
                                           : PictureRect{0, 0, pixels.width, pixels.height};
  // The bars are painted once for each surface and layout; a frame then writes its
  // picture alone, and only the picture goes to the window system.
  const bool newLayout = w.barsPaintedOn != surface || !(w.picture == picture) || !direct;
  if (newLayout) {
    // Beyond a window's picture (a window grown past it) lies its background.
    const int barColour = w.fullScreen ? 0 : w.background;
    FrameScaler::paintBars(target, picture,
                           target.format == PixelFormat::Rgb888 ? rgb888Of(barColour) : rgb565Of(barColour));
    w.barsPaintedOn = surface;
    w.picture = picture;
  }
  w.scaler->scale(pixels, target, picture);
  if (!direct &&
      SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, target.pixels, target.pitch, format,
                        surface->pixels, surface->pitch) != 0)
    return false;
  w.shown = true;
  SDL_Rect changed{std::max(picture.x, 0), std::max(picture.y, 0), 0, 0};
  changed.w = std::min(picture.x + picture.width, surface->w) - changed.x;
  changed.h = std::min(picture.y + picture.height, surface->h) - changed.y;
  if (newLayout || changed.w <= 0 || changed.h <= 0) return SDL_UpdateWindowSurface(w.window) == 0;
  return SDL_UpdateWindowSurfaceRects(w.window, &changed, 1) == 0;
}

bool presentStretched(SdlWindow& w, const Surface& source, PictureRect part, int frameWidth, int frameHeight) {
  finishShowing(w);
  XWindowOfSdl x;
  PictureRect picture;
  if (!rowsPicture(w, frameWidth, frameHeight, x, picture) ||
      !w.pictureRows.showStretched(x.display, x.window, source, part, frameWidth, frameHeight, picture, *w.scaler)) {
    w.shownByRows = false;
    return false;
  }
  w.shownShared = nullptr;
  w.shownByRows = true;
  w.shown = true;
  return true;
}

void showAgain(SdlWindow& w) {
  if (w.lost || !w.shown) return;
  if (w.shownShared && w.shownShared->put()) return;
  if (w.shownByRows && w.pictureRows.showAgain()) return;
  if (SDL_UpdateWindowSurface(w.window) == 0) return;
  // The window surface went with a change of size: black until the next frame.
  w.shown = false;
  w.barsPaintedOn = nullptr;
  paintBlack(w);
}

}  // namespace qj
