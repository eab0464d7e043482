#include "core/key_runs.h"

namespace qj {

namespace {

template <class P>
bool findRuns(const Surface& s, P key, KeyRuns& out) {
  const std::size_t limit = std::size_t(s.width) * s.height / kMinPixelsPerRun + 1;
  out.rowStart.assign(std::size_t(s.height) + 1, 0);
  out.runs.clear();
  for (int y = 0; y < s.height; ++y) {
    out.rowStart[y] = static_cast<std::uint32_t>(out.runs.size());
    const P* row = reinterpret_cast<const P*>(s.row(y));
    int x = 0;
    while (x < s.width) {
      while (x < s.width && row[x] == key) ++x;
      const int first = x;
      while (x < s.width && row[x] != key) ++x;
      if (x == first) continue;
      if (out.runs.size() == limit) return false;
      out.runs.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(x - first)});
    }
  }
  out.rowStart[s.height] = static_cast<std::uint32_t>(out.runs.size());
  return true;
}

}  // namespace

bool findKeyRuns(const Surface& surface, std::uint32_t keyPixel, KeyRuns& out) {
  const bool found = surface.format == PixelFormat::Rgb888
                         ? findRuns<std::uint32_t>(surface, keyPixel, out)
                         : findRuns<std::uint16_t>(surface, static_cast<std::uint16_t>(keyPixel), out);
  if (!found) out = KeyRuns();
  return found;
}

const KeyRuns* KeyRunsCache::runsFor(const Surface& surface, std::uint32_t version,
                                     std::uint32_t keyPixel) {
  if (state_ == State::Empty || version != version_ || keyPixel != keyPixel_) {
    runs_ = KeyRuns();
    state_ = State::SeenOnce;
    version_ = version;
    keyPixel_ = keyPixel;
    return nullptr;
  }
  if (state_ == State::SeenOnce)
    state_ = findKeyRuns(surface, keyPixel, runs_) ? State::Built : State::NotWorthIt;
  return state_ == State::Built ? &runs_ : nullptr;
}

}  // namespace qj
