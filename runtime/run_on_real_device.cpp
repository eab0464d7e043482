// A deliverable's main routine on the real devices: the desktop's, or a web page's.
#include <random>

#include "core/runtime_state.h"
#include "device/real_device.h"
#ifdef QJ_HAVE_WAYLAND
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "device/wayland/wayland_device.h"
#endif

namespace qj {

namespace {

// The Wayland device where WAYLAND_DISPLAY names a compositor with a desktop shell, else
// SDL's; QJ_DEVICE=wayland or sdl picks one.
std::unique_ptr<Device> chooseRealDevice() {
#ifdef QJ_HAVE_WAYLAND
  const char* wanted = std::getenv("QJ_DEVICE");
  const std::string_view name = wanted ? wanted : "";
  if (name.empty() || name == "wayland") {
    if (auto wayland = makeWaylandDevice()) return wayland;
    if (name == "wayland") std::fprintf(stderr, "quickjolt: no Wayland compositor with a desktop shell here\n");
  }
#endif
  return makeRealDevice();
}

}  // namespace

int runOnRealDevice(int (*entry)()) {
  std::unique_ptr<Device> real = chooseRealDevice();
  setDevice(real.get());
  const std::optional<std::uint32_t> seed = real->chosenSeed();
  startRuntime(seed ? *seed : std::random_device()());
  int code = 0;
  try {
    code = entry();
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  stopRuntime();
  real->programEnded(code);
  setDevice(nullptr);
  real.reset();
  return code;
}

}  // namespace qj
