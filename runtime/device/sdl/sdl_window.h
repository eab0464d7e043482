// One SDL window and its present. The display path: each frame is written once, by our
// scaler, straight into the window system's own pixels (SDL's window surface, on X11 a
// shared-memory image), and handed to the window system. No GPU API is in between: the
// pixels shown are the frame's. A window's surface that lives in a shared image of its
// own (sharedPixels) is not written at all: it is handed over as it stands; a scaled full
// screen on X11 is written as its distinct rows only (PictureRows), which the server
// repeats.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "core/surface.h"
#include "device/common/deadline_pacer.h"
#include "device/common/frame_scaler.h"
#include "device/display_device.h"
#include "device/sdl/sdl_picture_rows.h"
#include "device/x11/x_shared_image.h"

namespace qj {

struct SdlWindow {
  SDL_Window* window = nullptr;
  unsigned long xWindow = 0;  // on X11, to know it when it is destroyed from outside
  int width = 0, height = 0;  // the client area, or the full screen's logical size
  bool fullScreen = false;
  int background = 0;  // a window's colour beyond its picture (SetWindowBackground)
  bool focused = true;
  bool lost = false;   // destroyed from outside: nothing more is shown in it
  bool shown = false;  // the window surface holds a picture
  // Mapped by us and not yet waited for (SDL is told at the first picture), and the
  // background to give the X server then.
  bool showPending = false;
  int pendingBackground = -1;
  bool cursorToHide = false;  // a full screen hides the pointer once its first picture is shown
  // The window surface the bars were painted on and where the picture stands in it.
  SDL_Surface* barsPaintedOn = nullptr;
  PictureRect picture;
  std::unique_ptr<FrameScaler> scaler = std::make_unique<FrameScaler>();
  Surface staging;  // for a window surface in a format of neither kind we write
  DeadlinePacer pacer;  // for presents that wait for the retrace
  // The shared images of the window's surfaces, and the one its last present showed.
  std::vector<std::shared_ptr<XSharedImage>> sharedImages;
  XSharedImage* shownShared = nullptr;
  // A full screen's picture shown from its distinct rows where the display reads our
  // memory (QJ_SHARED_PIXELS), and whether the last present showed it so.
  bool shareRows = false;
  PictureRows pictureRows;
  bool shownByRows = false;
};

// Opens the window `request` asks for, black until its first frame; false (told on
// standard error) when SDL cannot. A framed window is asked to be mapped and not waited
// for: the window manager maps it while the program prepares its first frame.
bool openSdlWindow(const WindowRequest& request, SdlWindow& w);
// Waits for a window opened by openSdlWindow to be mapped, once (before its first
// picture, or whatever needs it on the screen).
void finishShowing(SdlWindow& w);
// The window's background as the X server paints it (given once it is shown).
void setSdlWindowBackground(SdlWindow& w, int colour);
void destroySdlWindow(SdlWindow& w);
// The server lets go of the window's shared images; surfaces living in them keep their
// memory (as ordinary memory from now on).
void detachShared(SdlWindow& w);
// True when a full screen of width x height fills the window pixel for pixel.
bool showsOneToOne(SdlWindow& w, int width, int height);
// A shared image for a surface of the window (see DisplayDevice::sharedPixels).
std::shared_ptr<XSharedImage> sharedImageFor(SdlWindow& w, int width, int height, PixelFormat format);
// Writes the frame into the window surface (scaled for a full screen, 1:1 from the
// top-left for a window) and hands the changed part to the window system.
bool presentToWindow(SdlWindow& w, const Surface& pixels);
// A full screen's frame that is part of `source` stretched, shown by its distinct rows
// without being made (see DisplayDevice::showStretched); false where it cannot be so.
bool presentStretched(SdlWindow& w, const Surface& source, PictureRect part, int frameWidth, int frameHeight);
// Shows the window's last picture again (its content stays when it is uncovered).
void showAgain(SdlWindow& w);

}  // namespace qj
