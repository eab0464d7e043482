// The console's truth: a grid of cells (one character byte and one attribute each), the
// cursor and the colours in force. Pure model: it knows nothing of terminals.
#pragma once

#include <cstdint>
#include <string>

#include "device/console_device.h"

namespace qj {

// Light grey on black: the console's own colours before a program sets any.
constexpr std::uint8_t kConsoleDefaultAttribute = 7;
constexpr int kConsoleDefaultColumns = 80;
constexpr int kConsoleDefaultRows = 25;

class ConsoleGrid {
 public:
  // A blank grid of columns x rows (each at least 1) in the console's own colours.
  void reset(int columns, int rows);
  // A new size, as a console buffer takes it: cells that fall outside are kept, and
  // come back when the grid grows again; cells never written are blank in the colours
  // in force.
  void resize(int columns, int rows);

  int columns() const { return cells_.columns; }
  int rows() const { return cells_.rows; }
  char charAt(int column, int row) const { return cells_.chars[index(column, row)]; }
  std::uint8_t attributeAt(int column, int row) const { return cells_.attributes[index(column, row)]; }
  const ConsoleSnapshot& cells() const { return cells_; }

  std::uint8_t attribute() const { return attribute_; }
  void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  // The cursor may stand off the grid (a move beyond it, or just past the last column);
  // output there is dropped.
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  void moveTo(int column, int row);

  void wipe();  // every cell blank in the colours in force, cursor home
  // Grid mode: the bytes as they are, from the cursor, cut at the right edge.
  void writeCells(const std::string& text);
  // Line mode: CR, LF (a new line), BS, TAB and BEL act; other bytes are printed,
  // wrapping at the right edge and scrolling at the bottom.
  void writeProcessed(const std::string& text);
  // One cell at (column, row) in the colours in force; nothing off the grid.
  void put(int column, int row, char c);

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cells_.columns) +
           static_cast<std::size_t>(column);
  }
  bool onGrid(int column, int row) const {
    return column >= 0 && row >= 0 && column < cells_.columns && row < cells_.rows;
  }
  void newLine();
  void keepHidden();  // what lies outside the grid now, into hidden_

  ConsoleSnapshot cells_;
  // Every cell the grid ever had, as it was when it last left the grid (empty: none has).
  ConsoleSnapshot hidden_;
  std::uint8_t attribute_ = kConsoleDefaultAttribute;
  int column_ = 0;
  int row_ = 0;
  bool wrapPending_ = false;  // line mode: the last column was written, the next byte wraps
};

}  // namespace qj
