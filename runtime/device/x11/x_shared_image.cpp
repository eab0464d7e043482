#include "device/x11/x_shared_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "device/x11/x_window_watch.h"

namespace qj {

struct XSharedImage::XSide {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool putFailed = false;  // a put asked since the last finishPuts could not be sent
};

namespace {

// The window's pixels are ours as they stand: the same masks, the same bits a pixel, least
// significant byte first as this processor stores them. (The window's visual is the one its
// other pictures are shown through too: a direct-colour one, as Xvfb's, shows the same.)
bool sameLayout(const Visual* visual, const XImage* image, PixelFormat format) {
  if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || image->format != ZPixmap ||
      image->byte_order != LSBFirst)
    return false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
  return false;
#endif
  if (format == PixelFormat::Rgb888)
    return image->bits_per_pixel == 32 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
           visual->blue_mask == 0xFF;
  return image->bits_per_pixel == 16 && visual->red_mask == 0xF800 && visual->green_mask == 0x07E0 &&
         visual->blue_mask == 0x001F;
}

void destroyImage(XImage* image) {
  // The pixels are the segment's and the segment record is ours: only the record of the
  // image itself is Xlib's to free.
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
}

}  // namespace

XSharedImage::XSharedImage(std::uint8_t* bytes, std::size_t size, int width, int height, PixelFormat format,
                           std::unique_ptr<XSide> x)
    : PixelHome(bytes, size), width_(width), height_(height), format_(format), x_(std::move(x)) {}

XSharedImage::~XSharedImage() { shmdt(bytes()); }

bool XSharedImage::put() {
  if (!x_) return false;
  if (!XShmPutImage(x_->display, x_->window, x_->gc, x_->image, 0, 0, 0, 0, static_cast<unsigned>(width_),
                    static_cast<unsigned>(height_), False))
    return false;
  // The reply comes once the put is done: the server has read the pixels by then.
  XSync(x_->display, False);
  return true;
}

void XSharedImage::putRows(int fromRow, int rows, int toX, int toY) {
  if (!x_ || rows <= 0) return;
  if (!XShmPutImage(x_->display, x_->window, x_->gc, x_->image, 0, fromRow, toX, toY, static_cast<unsigned>(width_),
                    static_cast<unsigned>(rows), False))
    x_->putFailed = true;
}

bool XSharedImage::finishPuts() {
  if (!x_) return false;
  XSync(x_->display, False);  // the reply comes once the puts before it are done
  const bool sent = !x_->putFailed;
  x_->putFailed = false;
  return sent;
}

void XSharedImage::detach() {
  if (!x_) return;
  XShmDetach(x_->display, &x_->segment);
  XFreeGC(x_->display, x_->gc);
  destroyImage(x_->image);
  x_.reset();
}

std::shared_ptr<XSharedImage> makeXSharedImage(_XDisplay* display, unsigned long window, int width, int height,
                                               PixelFormat format) {
  if (!display || window == 0) return nullptr;
  auto x = std::make_unique<XSharedImage::XSide>();
  x->display = display;
  x->window = window;
  if (!XShmQueryExtension(x->display)) return nullptr;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x->display, x->window, &attributes) || !attributes.visual) return nullptr;
  x->image = XShmCreateImage(x->display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                             nullptr, &x->segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!x->image) return nullptr;
  const int bytesPerPixel = format == PixelFormat::Rgb888 ? 4 : 2;
  if (!sameLayout(attributes.visual, x->image, format) || x->image->bytes_per_line != width * bytesPerPixel) {
    destroyImage(x->image);
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(x->image->bytes_per_line) * static_cast<std::size_t>(height);
  x->segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  void* memory = x->segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(x->segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    if (x->segment.shmid >= 0) shmctl(x->segment.shmid, IPC_RMID, nullptr);
    destroyImage(x->image);
    return nullptr;
  }
  x->segment.shmaddr = x->image->data = static_cast<char*>(memory);
  x->segment.readOnly = True;  // the server only reads it
  // A server on another machine takes the request and fails it: the answer tells.
  const unsigned long errorsBefore = xErrorCount();
  const bool asked = XShmAttach(x->display, &x->segment);
  XSync(x->display, False);
  // Gone with the last of the two mappings, however the process ends.
  shmctl(x->segment.shmid, IPC_RMID, nullptr);
  if (!asked || xErrorCount() != errorsBefore) {
    if (asked) XShmDetach(x->display, &x->segment);
    shmdt(memory);
    destroyImage(x->image);
    return nullptr;
  }
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  return std::make_shared<XSharedImage>(static_cast<std::uint8_t*>(memory), size, width, height, format,
                                        std::move(x));
}

}  // namespace qj
