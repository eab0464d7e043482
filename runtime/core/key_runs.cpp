/*
 * Finds the runs of non-key pixels in a surface and packs their pixels for keyed copies.
 * findKeyRuns picks the pixel width from the format; findRuns records the runs in one pass and
 * copies their pixels in a second. KeyRunsCache puts that work off until the same version and key
 * come twice in a row, and remembers a refusal as well as a result.
 */
#include "core/key_runs.h"

#include <cstring>

namespace qj {

namespace {

template <class P>
bool findRuns(const Surface& s, P key, KeyRuns& out) {
  // A 64 x 32 surface may have 2048 / 16 + 1 = 129 runs; a 130th ends the scan. The added one lets
  // a tiny surface have a run.
  const std::size_t limit = std::size_t(s.width) * s.height / kMinPixelsPerRun + 1;
  out.width = s.width;
  out.runs.clear();
  // The extra entry closes the last row, and a row of key pixels alone has equal neighbours here.
  out.rowStart.assign(std::size_t(s.height) + 1, 0);
  out.rowPixels.assign(std::size_t(s.height) + 1, 0);
  std::size_t pixels = 0;
  for (int y = 0; y < s.height; ++y) {
    out.rowStart[y] = static_cast<std::uint32_t>(out.runs.size());
    out.rowPixels[y] = static_cast<std::uint32_t>(pixels);
    const P* row = reinterpret_cast<const P*>(s.row(y));
    int x = 0;
    while (x < s.width) {
      while (x < s.width && row[x] == key) ++x;
      const int first = x;
      while (x < s.width && row[x] != key) ++x;
      // Only key pixels were left in the row.
      if (x == first) continue;
      if (out.runs.size() == limit) return false;
      out.runs.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(y),
                          static_cast<std::uint16_t>(x - first)});
      pixels += std::size_t(x - first);
    }
  }
  out.rowStart[s.height] = static_cast<std::uint32_t>(out.runs.size());
  out.rowPixels[s.height] = static_cast<std::uint32_t>(pixels);
  // A surface of 16384 x 16384 32-bit pixels holds 2^28 of them: the offsets fit.
  out.pixels.resize(pixels * sizeof(P));
  std::uint8_t* to = out.pixels.data();
  // Runs are in row order, so the packed pixels agree with rowPixels.
  for (const KeyRuns::Run& run : out.runs) {
    const std::size_t bytes = std::size_t(run.length) * sizeof(P);
    std::memcpy(to, s.row(run.y) + std::size_t(run.x) * sizeof(P), bytes);
    to += bytes;
  }
  return true;
}

}  // namespace

bool findKeyRuns(const Surface& surface, std::uint32_t keyPixel, KeyRuns& out) {
  const bool found = surface.format == PixelFormat::Rgb888
                         ? findRuns<std::uint32_t>(surface, keyPixel, out)
                         : findRuns<std::uint16_t>(surface, static_cast<std::uint16_t>(keyPixel), out);
  // Drops the half-filled tables of a scan that gave up.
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
  // Points into the cache: a later call with another version or key empties these runs.
  return state_ == State::Built ? &runs_ : nullptr;
}

}  // namespace qj
