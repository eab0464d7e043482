// The desktop's pixels through the portal module, loaded on the first read.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/modules/runtime_modules.h"
#include "device/wayland/portal_module.h"
#include "device/wayland/portal_screenshot.h"

namespace qj {

namespace {

using Screenshot = bool (*)(int, int, int, int, unsigned char*);

Screenshot portalScreenshot() {
  // Looked up once. A failure is remembered too, so the message is printed a single time and later
  // reads fail at once.
  static const Screenshot found = [] {
    std::string why;
    if (void* module = openRuntimeModule(runtimeModuleFolders(), kPortalModuleFile, why)) {
      // The module stays open, as the returned pointer leads into its code.
      if (auto entry = reinterpret_cast<Screenshot>(dlsym(module, kPortalModuleEntry))) return entry;
      why = std::string(kPortalModuleFile) + " has no entry point " + kPortalModuleEntry;
    }
    std::fprintf(stderr, "quickjolt: the desktop cannot be read: %s\n", why.c_str());
    return Screenshot{};
  }();
  return found;
}

}  // namespace

bool readDesktopThroughPortal(int x, int y, Surface& into) {
  // The module checks only the right and bottom edges against the picture, so a negative origin
  // has to be refused here.
  if (into.empty() || x < 0 || y < 0) return false;
  Screenshot screenshot = portalScreenshot();
  if (!screenshot) return false;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(into.width) * into.height * 3);
  // On failure `into` has not been touched.
  if (!screenshot(x, y, into.width, into.height, rgb.data())) return false;
  const unsigned char* from = rgb.data();
  // The module's rows follow each other without padding, so `from` runs on from row to row, while
  // the surface's rows are found through row().
  for (int r = 0; r < into.height; ++r) {
    std::uint8_t* row = into.row(r);
    for (int c = 0; c < into.width; ++c, from += 3) {
      // Red goes in the low byte: 0x12, 0x34, 0x56 become 0x563412, which pixelOf() turns into the
      // surface's own format.
      const std::uint32_t pixel = into.pixelOf(from[0] | from[1] << 8 | from[2] << 16);
      if (into.bytesPerPixel() == 4) {
        std::memcpy(row + static_cast<std::size_t>(c) * 4, &pixel, 4);
      } else {
        const auto p16 = static_cast<std::uint16_t>(pixel);
        std::memcpy(row + static_cast<std::size_t>(c) * 2, &p16, 2);
      }
    }
  }
  return true;
}

}  // namespace qj
