#include "console/console_grid.h"

#include <algorithm>
#include <cstring>

namespace qj {

namespace {
constexpr int kMaxSide = 4096;  // a terminal reporting more is not believed
constexpr int kTabWidth = 8;

int clampSide(int n) { return std::clamp(n, 1, kMaxSide); }
}  // namespace

void ConsoleGrid::reset(int columns, int rows) {
  columns = clampSide(columns);
  rows = clampSide(rows);
  const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  cells_.columns = columns;
  cells_.rows = rows;
  cells_.chars.assign(count, ' ');
  cells_.attributes.assign(count, kConsoleDefaultAttribute);
  hidden_ = ConsoleSnapshot();
  attribute_ = kConsoleDefaultAttribute;
  column_ = row_ = 0;
  wrapPending_ = false;
}

namespace {

// A grid of columns x rows in `fill`, holding the cells of `from` that fit.
ConsoleSnapshot reshaped(const ConsoleSnapshot& from, int columns, int rows, std::uint8_t fill) {
  ConsoleSnapshot to;
  const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  to.columns = columns;
  to.rows = rows;
  to.chars.assign(count, ' ');
  to.attributes.assign(count, fill);
  const int keepColumns = std::min(columns, from.columns);
  const int keepRows = std::min(rows, from.rows);
  for (int r = 0; r < keepRows; ++r) {
    const std::size_t source = static_cast<std::size_t>(r) * static_cast<std::size_t>(from.columns);
    const std::size_t target = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
    std::memcpy(&to.chars[target], &from.chars[source], static_cast<std::size_t>(keepColumns));
    std::memcpy(&to.attributes[target], &from.attributes[source], static_cast<std::size_t>(keepColumns));
  }
  return to;
}

}  // namespace

void ConsoleGrid::keepHidden() {
  const int columns = std::max(hidden_.columns, cells_.columns);
  const int rows = std::max(hidden_.rows, cells_.rows);
  if (columns != hidden_.columns || rows != hidden_.rows)
    hidden_ = reshaped(hidden_, columns, rows, attribute_);
  for (int r = 0; r < cells_.rows; ++r) {
    const std::size_t from = index(0, r);
    const std::size_t to = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
    std::memcpy(&hidden_.chars[to], &cells_.chars[from], static_cast<std::size_t>(cells_.columns));
    std::memcpy(&hidden_.attributes[to], &cells_.attributes[from], static_cast<std::size_t>(cells_.columns));
  }
}

void ConsoleGrid::resize(int columns, int rows) {
  columns = clampSide(columns);
  rows = clampSide(rows);
  if (columns == cells_.columns && rows == cells_.rows) return;
  keepHidden();
  cells_ = reshaped(hidden_, columns, rows, attribute_);
  wrapPending_ = false;
}

void ConsoleGrid::moveTo(int column, int row) {
  column_ = column;
  row_ = row;
  wrapPending_ = false;
}

void ConsoleGrid::wipe() {
  std::fill(cells_.chars.begin(), cells_.chars.end(), ' ');
  std::fill(cells_.attributes.begin(), cells_.attributes.end(), attribute_);
  hidden_ = ConsoleSnapshot();  // the whole buffer is wiped, what is out of sight too
  moveTo(0, 0);
}

void ConsoleGrid::put(int column, int row, char c) {
  if (!onGrid(column, row)) return;
  const std::size_t i = index(column, row);
  cells_.chars[i] = c;
  cells_.attributes[i] = attribute_;
}

void ConsoleGrid::writeCells(const std::string& text) {
  wrapPending_ = false;
  if (row_ < 0 || row_ >= cells_.rows || column_ >= cells_.columns) return;
  // Only the part of the text that lands on the grid is written; the cursor ends just
  // after the text, but never further right than one past the last column.
  const long long end = static_cast<long long>(column_) + static_cast<long long>(text.size());
  const int first = std::max(column_, 0);
  const int last = static_cast<int>(std::min<long long>(end, cells_.columns));
  for (int c = first; c < last; ++c) put(c, row_, text[static_cast<std::size_t>(c - column_)]);
  column_ = last;
}

void ConsoleGrid::newLine() {
  column_ = 0;
  wrapPending_ = false;
  if (row_ < cells_.rows - 1) {
    ++row_;
    return;
  }
  // Scroll up by one row; the new bottom row is blank in the console's own colours. The
  // cells out of sight would no longer line up with the rows: they go.
  hidden_ = ConsoleSnapshot();
  const std::size_t width = static_cast<std::size_t>(cells_.columns);
  std::memmove(cells_.chars.data(), cells_.chars.data() + width, cells_.chars.size() - width);
  std::memmove(cells_.attributes.data(), cells_.attributes.data() + width, cells_.attributes.size() - width);
  std::fill(cells_.chars.end() - static_cast<std::ptrdiff_t>(width), cells_.chars.end(), ' ');
  std::fill(cells_.attributes.end() - static_cast<std::ptrdiff_t>(width), cells_.attributes.end(),
            kConsoleDefaultAttribute);
  row_ = cells_.rows - 1;
}

void ConsoleGrid::writeProcessed(const std::string& text) {
  // A cursor that a grid-mode move left off the grid comes back onto it.
  column_ = std::clamp(column_, 0, cells_.columns - 1);
  row_ = std::clamp(row_, 0, cells_.rows - 1);
  for (char c : text) {
    switch (c) {
      case '\r':
        column_ = 0;
        wrapPending_ = false;
        break;
      case '\n': newLine(); break;
      case '\b':
        if (column_ > 0 && !wrapPending_) --column_;
        wrapPending_ = false;
        break;
      case '\t':
        if (!wrapPending_) column_ = std::min((column_ / kTabWidth + 1) * kTabWidth, cells_.columns - 1);
        break;
      case '\a': break;
      default:
        if (wrapPending_) newLine();
        put(column_, row_, c);
        if (column_ == cells_.columns - 1)
          wrapPending_ = true;
        else
          ++column_;
        break;
    }
  }
}

}  // namespace qj
