// Running a console program headless and reading the grids it showed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/console_device.h"
#include "device/headless/headless_device.h"
#include "headless_test.h"

struct ConsoleRun {
  qj::HeadlessResult result;
  std::vector<qj::ConsoleSnapshot> frames;
  std::vector<std::uint64_t> frameMicros;  // virtual clock of each frame

  const qj::ConsoleSnapshot& last() const { return frames.back(); }

  // The picture of every turn of a loop that pauses `periodMicros` once a turn: a turn
  // whose picture did not change made no frame of its own.
  std::vector<qj::ConsoleSnapshot> byTurn(std::uint64_t periodMicros) const {
    std::vector<qj::ConsoleSnapshot> turns;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const std::size_t turn = static_cast<std::size_t>((frameMicros[i] - frameMicros[0]) / periodMicros);
      while (turns.size() < turn) turns.push_back(turns.back());
      turns.push_back(frames[i]);
    }
    return turns;
  }
};

inline ConsoleRun runConsole(int (*entry)(), const std::string& script = "", int maxFrames = 0,
                             bool hasConsole = true, std::uint32_t seed = 1) {
  qj::HeadlessOptions options = qjtest::optionsWith(script, maxFrames);
  options.hasConsole = hasConsole;
  options.seed = seed;
  ConsoleRun run;
  options.onFrame = [&run](const qj::Frame& f) {
    if (!f.console) return;
    run.frames.push_back(*f.console);
    run.frameMicros.push_back(f.virtualMicros);
  };
  run.result = qj::runHeadless(entry, std::move(options));
  return run;
}

using Point = std::pair<int, int>;

inline char charAt(const qj::ConsoleSnapshot& g, int column, int row) {
  return g.chars[static_cast<std::size_t>(row * g.columns + column)];
}
inline int attributeAt(const qj::ConsoleSnapshot& g, int column, int row) {
  return g.attributes[static_cast<std::size_t>(row * g.columns + column)];
}
inline std::string rowText(const qj::ConsoleSnapshot& g, int row) {
  return std::string(g.chars.begin() + row * g.columns, g.chars.begin() + (row + 1) * g.columns);
}
// The row's text without the blanks at its end.
inline std::string rowTrimmed(const qj::ConsoleSnapshot& g, int row) {
  std::string s = rowText(g, row);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
