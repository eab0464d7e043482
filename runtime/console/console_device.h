// The terminal behind the console grid: the real terminal, or the headless one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qj {

class Device;

// What a console frame shows: one character byte and one attribute (front + 16 * back)
// per cell, row by row.
struct ConsoleSnapshot {
  int columns = 0;
  int rows = 0;
  std::vector<char> chars;
  std::vector<std::uint8_t> attributes;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Opens the terminal; false when there is none. Sets its size in cells.
  virtual bool open(int& columns, int& rows) = 0;
  virtual void close() = 0;
};

std::unique_ptr<ConsoleDevice> makeTerminalConsole();
std::unique_ptr<ConsoleDevice> makeHeadlessConsole(Device& owner, int columns, int rows);

}  // namespace qj
