// Helpers for the full-screen program tests: running a program under the headless device
// with a script, reading colours out of its frames, steering the virtual clock and the
// screen's focus, and rendering the texts a frame should show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/surface.h"
#include "device/headless/headless_device.h"
#include "graphics/font.h"
#include "headless_test.h"
#include "graphics/graphics_state.h"

namespace fullscreen {

using qjtest::optionsWith;

// The colour integer (red + green*256 + blue*65536) of a frame's pixel.
inline int colourAt(const qj::Surface& s, int x, int y) { return s.colourOf(s.pixelAt(x, y)); }

// A colour as a 16-bit screen shows it.
inline int as565(int colour) {
  const qj::Surface probe = qj::Surface::make(1, 1, qj::PixelFormat::Rgb565);
  return probe.colourOf(probe.pixelOf(colour));
}

inline int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The device the running program uses, from inside an onFrame callback.
inline qj::HeadlessDevice& runningDevice() { return dynamic_cast<qj::HeadlessDevice&>(qj::display()); }

// Puts the open full screen into the background or brings it back; from inside onFrame.
inline void setScreenFocus(bool focused) {
  runningDevice().setWindowFocus(qj::graphics().screen.deviceWindow, focused);
}

// Moves the virtual clock forward so that the next frame reads GetTickCount() == tick.
inline void advanceClockTo(const qj::Frame& shown, std::uint32_t tick) {
  const std::uint64_t due = std::uint64_t(tick) * 1000;
  ASSERT_GE(due, shown.virtualMicros) << "the clock cannot go back";
  runningDevice().sleepMicros(due - shown.virtualMicros);
}

// Which pixels of rows y..y+rows-1 hold exactly `colour`: one byte per pixel.
inline std::string colourMask(const qj::Surface& s, int y, int rows, int colour) {
  std::string mask(static_cast<std::size_t>(s.width) * rows, '.');
  const std::uint32_t pixel = s.pixelOf(colour);
  for (int r = 0; r < rows; ++r)
    for (int x = 0; x < s.width; ++x)
      if (y + r < s.height && s.pixelAt(x, y + r) == pixel) mask[std::size_t(r) * s.width + x] = '#';
  return mask;
}

// The mask `colourMask` gives for `text` drawn in the default font at (x, y), in
// `colour`, on a black surface like `like`.
inline std::string textMask(const qj::Surface& like, int x, int y, const std::string& text,
                            int colour) {
  qj::Surface s = qj::Surface::make(like.width, like.height, like.format);
  qj::Font::standard().draw(s, x, y, text, colour, 0, true);
  return colourMask(s, y, qj::Font::standard().height(), colour);
}

// A block-letter word as rows of '#' (a block) and '.', 4 columns per letter.
using LetterPicture = std::vector<std::string>;

}  // namespace fullscreen
