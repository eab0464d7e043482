// The backends of this build, in the order the runtime tries them: the first that can
// run here is taken (QJ_DEVICE=NAME takes the one named). A new backend adds its row
// here, with its header, and its area to the quickjolt library in CMakeLists.txt. The
// last row must always be able to run: it is the no-display path.
#include "device/backend.h"

#if defined(QJ_WEB)
#include "device/web/web_backend.h"
#else
#include "device/posix/terminal_only_backend.h"
#include "device/sdl/sdl_backend.h"
#if defined(QJ_HAVE_WAYLAND)
#include "device/wayland/wayland_backend.h"
#endif
#endif

namespace qj {

namespace {

const BackendRow kRows[] = {
#if defined(QJ_WEB)
    kWebBackend,
#else
#if defined(QJ_HAVE_WAYLAND)
    kWaylandBackend,  // where WAYLAND_DISPLAY names a compositor with the desktop shell
#endif
    kSdlBackend,
    kTerminalOnlyBackend,
#endif
};

}  // namespace

std::span<const BackendRow> backendTable() { return kRows; }

}  // namespace qj
