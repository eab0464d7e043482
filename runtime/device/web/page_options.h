// The options in a page's address (?seed=S, ?clock=virtual with ?frames=N, ?desktop=WxHxD
// and ?script=..., ?capture=N), read with the recorder's own rules and limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/device.h"

namespace qj {

// A page opened with ?clock=virtual asks for a run as the recorder makes it.
struct VirtualRun {
  DesktopMode desktop{1280, 1024, 32, 60};
  int maxFrames = 0;   // 0: until the program ends
  std::string script;  // the recorder's script, unparsed
};

struct PageOptions {
  std::optional<std::uint32_t> seed;
  std::optional<VirtualRun> virtualRun;
  int captureAt = 0;  // the frame the page keeps for a comparison; 0: none
};

// The most pixels a page's desktop may have: a screen of that size, its copies for the
// canvas and the canvas itself must fit in the page's memory.
constexpr std::int64_t kPageDesktopMostPixels = 8192 * 8192;

// False, with `error` naming the first bad option, when an option breaks its rule.
bool readPageOptions(PageOptions& options, std::string& error);

}  // namespace qj
