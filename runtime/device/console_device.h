// The console role: the terminal behind the console grid (a real terminal, a web page's,
// or the headless one).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qj {

// What a console frame shows: one character byte and one attribute (front + 16 * back)
// per cell, row by row.
struct ConsoleSnapshot {
  int columns = 0;
  int rows = 0;
  std::vector<char> chars;
  std::vector<std::uint8_t> attributes;
};

// Where the terminal's cursor should be after a present, and whether it shows.
struct ConsoleCursor {
  int column = 0;
  int row = 0;
  bool shown = false;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Opens the terminal; false when there is none. Sets its size in cells.
  virtual bool open(int& columns, int& rows) = 0;
  // Gives the terminal back as it was found (mode, colours, cursor, normal screen).
  virtual void close() = 0;
  // The blank grid a newly opened console starts from (it is not a frame of its own).
  virtual void startFrom(const ConsoleSnapshot& blank) = 0;

  // Grid mode: the grid alone on a screen of its own, keys read one by one. Line mode:
  // output into the terminal's ordinary screen, lines edited by the terminal.
  virtual void setGridMode(bool grid) = 0;
  // Line mode: `text` as the program printed it, in `attribute` (front + 16 * back).
  virtual void writeProcessed(const std::string& text, std::uint8_t attribute) = 0;
  // The view catches up with the grid (grid mode) or sends what is pending (line mode).
  virtual void present(const ConsoleSnapshot& grid, const ConsoleCursor& cursor) = 0;
  // True, with the new size, when the terminal's size changed since the last call.
  virtual bool sizeChanged(int& columns, int& rows) = 0;

  // True when Return was pressed since the last call; never waits.
  virtual bool returnPressed() = 0;
  // Waits for the next key of a line being typed: a character byte, '\r' for Return,
  // '\b' for Backspace, or '\0' when the wait was cut short (a resize) and the view
  // should catch up first. Ends the program when no key can ever come.
  virtual char nextKey() = 0;
  // Line mode: reads one line with the terminal's own editing and echo, the echo in
  // `attribute`, into `line` (without its end). False when the device has no such
  // editing: the console then edits the line itself in the grid.
  virtual bool readEditedLine(std::string& line, std::uint8_t attribute) = 0;
};

}  // namespace qj
