// A small model of a terminal that understands the control sequences the terminal
// database gives for xterm, tmux, screen and the Linux console: enough to replay what
// the terminal view writes and see the screen it leaves.
#pragma once

#include <string>
#include <vector>

// Turns the bytes written to a terminal into a grid of cells that a test can read back. Each byte
// goes through a small state machine, which either puts a character on the screen in the current
// pen or collects a control sequence and carries it out at its final byte. Screen, pen, cursor and
// parser state last from one feed to the next, so a sequence may be split between two calls.
class TerminalModel {
 public:
  struct Cell {
    unsigned char ch = ' ';
    int front = -1, back = -1;  // -1: the terminal's own colour
    bool bold = false;
  };

  TerminalModel(int columns, int rows, bool backColourErase)
      : columns_(columns), rows_(rows), bce_(backColourErase), screen_(std::size_t(columns * rows)) {}

  void feed(const std::string& bytes) {
    for (char c : bytes) step(static_cast<unsigned char>(c));
  }

  // Cells lie row by row; column and row must be inside the size given to the constructor, as the
  // index is not checked.
  const Cell& at(int column, int row) const { return screen_[std::size_t(row * columns_ + column)]; }
  int column() const { return column_; }
  int row() const { return row_; }
  bool cursorShown() const { return cursorShown_; }
  bool alternate() const { return alternate_; }
  int scrolls() const { return scrolls_; }       // lines scrolled off the top
  std::string unknown() const { return unknown_; }  // sequences it did not understand
  const Cell& pen() const { return pen_; }

 private:
  void step(unsigned char c) {
    if (state_ == Text) {
      if (c == 0x1B) {
        state_ = Escape;
      } else if (c == '\r') {
        column_ = 0;
        pending_ = false;
      } else if (c == '\n') {
        lineFeed();
      } else if (c == '\b') {
        if (column_ > 0) --column_;
        pending_ = false;
      } else if (c == '\t') {
        // On to the next multiple of 8, but never past the last column: from 3 to 8, and on 80
        // columns from 78 to 79.
        column_ = std::min((column_ / 8 + 1) * 8, columns_ - 1);
      } else if (c < 0x20 || c == 0x7F) {
        // BEL, SI, SO: nothing to show
      } else if (c >= 0xC0) {
        utf8Lead_ = c;
      } else if (c >= 0x80) {
        // Joins a two-byte UTF-8 character into one Latin-1 code: C3 then A9 gives C0 | 29 = E9.
        put(static_cast<unsigned char>(((utf8Lead_ & 0x03) << 6) | (c & 0x3F)));
      } else {
        put(c);
      }
      return;
    }
    if (state_ == Escape) {
      if (c == '[') {
        state_ = Csi;
        params_.clear();
      } else if (c == '(' || c == ')') {
        state_ = Charset;
      } else {
        if (c == 'M') {
          if (row_ > 0) --row_;
        } else if (c == 'E') {
          column_ = 0;
          lineFeed();
        } else if (c != '=' && c != '>' && c != '7' && c != '8') {
          unknown_ += "ESC ";
          unknown_.push_back(char(c));
        }
        state_ = Text;
      }
      return;
    }
    if (state_ == Charset) {
      // The byte that names the character set is dropped here, or the B of "ESC ( B" would show as
      // text.
      state_ = Text;
      return;
    }
    // CSI: parameters, then a final byte.
    if (c >= 0x20 && c <= 0x3F) {
      params_.push_back(char(c));
      return;
    }
    state_ = Text;
    csi(c);
  }

  // An omitted number counts as 0 and a leading '?' is left out: "5;35" gives {5, 35}, ";5" gives
  // {0, 5}, "?25" gives {25}. No parameters at all give an empty list, which sgr takes as a reset.
  std::vector<int> numbers() const {
    std::vector<int> n;
    std::string p = params_;
    if (!p.empty() && p[0] == '?') p.erase(0, 1);
    std::size_t i = 0;
    n.push_back(0);
    bool any = false;
    for (; i < p.size(); ++i) {
      if (p[i] == ';') {
        n.push_back(0);
      } else if (p[i] >= '0' && p[i] <= '9') {
        n.back() = n.back() * 10 + (p[i] - '0');
        any = true;
      }
    }
    if (!any && n.size() == 1) n.clear();
    return n;
  }

  void csi(unsigned char final) {
    const std::vector<int> n = numbers();
    // Missing and zero parameters both take the fallback. Positions count from 1, so "5;35H" goes
    // to row 4, column 34.
    auto arg = [&](std::size_t i, int fallback) { return i < n.size() && n[i] > 0 ? n[i] : fallback; };
    const bool priv = !params_.empty() && params_[0] == '?';
    // A change of colour or mode between two characters must not cancel a wrap that is due; the
    // other sequences do cancel it.
    pending_ = pending_ && (final == 'm' || final == 'h' || final == 'l');
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::min(arg(0, 1), rows_) - 1;
        column_ = std::min(arg(1, 1), columns_) - 1;
        break;
      case 'G': column_ = std::min(arg(0, 1), columns_) - 1; break;
      case 'd': row_ = std::min(arg(0, 1), rows_) - 1; break;
      case 'C': column_ = std::min(column_ + arg(0, 1), columns_ - 1); break;
      case 'D': column_ = std::max(column_ - arg(0, 1), 0); break;
      case 'A': row_ = std::max(row_ - arg(0, 1), 0); break;
      case 'B': row_ = std::min(row_ + arg(0, 1), rows_ - 1); break;
      case 'K':
        if (n.empty() || n[0] == 0)
          for (int c = column_; c < columns_; ++c) erase(c, row_);
        else
          unknown_ += "EL" + params_;
        break;
      case 'J':
        if (n.empty() || n[0] == 0 || n[0] == 2 || n[0] == 3) {
          // 0 erases from the cursor to the end of the screen, 2 and 3 erase all of it; the cursor
          // stays where it is.
          const int from = (n.empty() || n[0] == 0) ? row_ * columns_ + column_ : 0;
          for (int i = from; i < columns_ * rows_; ++i) erase(i % columns_, i / columns_);
        }
        break;
      case 'X':
        for (int c = column_; c < std::min(column_ + arg(0, 1), columns_); ++c) erase(c, row_);
        break;
      case 'm': sgr(n); break;
      case 'h':
      case 'l': {
        const bool on = final == 'h';
        for (int mode : n) {
          if (!priv) continue;
          if (mode == 25) cursorShown_ = on;
          if (mode == 7) autoWrap_ = on;
          // Acts only on a real change, since a repeated request would swap the two screens back.
          // The swap comes before the blanking so that the main screen is kept in saved_.
          if (mode == 1049 && on != alternate_) {
            alternate_ = on;
            std::swap(screen_, saved_);
            if (screen_.empty()) screen_.assign(std::size_t(columns_ * rows_), Cell());
            if (on) screen_.assign(std::size_t(columns_ * rows_), Cell());
          }
        }
        break;
      }
      case 't':
      case 'c': break;
      default: unknown_ += "CSI " + params_ + char(final) + " "; break;
    }
  }

  void sgr(const std::vector<int>& n) {
    if (n.empty()) {
      pen_ = Cell();
      return;
    }
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) pen_ = Cell();
      else if (p == 1) pen_.bold = true;
      else if (p == 22) pen_.bold = false;
      else if (p >= 30 && p <= 37) pen_.front = p - 30;
      else if (p == 39) pen_.front = -1;
      else if (p >= 40 && p <= 47) pen_.back = p - 40;
      else if (p == 49) pen_.back = -1;
      else if (p >= 90 && p <= 97) pen_.front = p - 90 + 8;
      else if (p >= 100 && p <= 107) pen_.back = p - 100 + 8;
      else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
        (p == 38 ? pen_.front : pen_.back) = n[i + 2];
        // Steps over the 5 and the colour number just used: in "38;5;11" they would otherwise be
        // read as codes of their own.
        i += 2;
      } else unknown_ += "SGR" + std::to_string(p) + " ";
    }
  }

  // The cell becomes a blank without bold and in the default front colour; with back colour erase
  // it takes the pen's back colour.
  void erase(int column, int row) {
    Cell& c = screen_[std::size_t(row * columns_ + column)];
    c = Cell();
    if (bce_) c.back = pen_.back;
  }

  // Keeps the column. On the bottom row the top row is dropped and a blank one in the terminal's
  // own colours is added below.
  void lineFeed() {
    pending_ = false;
    if (row_ < rows_ - 1) {
      ++row_;
      return;
    }
    ++scrolls_;
    screen_.erase(screen_.begin(), screen_.begin() + columns_);
    screen_.resize(std::size_t(columns_ * rows_));
  }

  // The wrap is late: a character in the last column leaves the cursor there, and only the next
  // character moves to a new row. So the bottom-right cell can be filled without scrolling.
  void put(unsigned char ch) {
    if (pending_ && autoWrap_) {
      column_ = 0;
      lineFeed();
    }
    pending_ = false;
    Cell& c = screen_[std::size_t(row_ * columns_ + column_)];
    // The pen brings its own blank character along, so the real one is set after the copy.
    c = pen_;
    c.ch = ch;
    if (column_ < columns_ - 1)
      ++column_;
    else if (autoWrap_)
      pending_ = true;
  }

  enum State { Text, Escape, Csi, Charset };
  int columns_, rows_;
  bool bce_;
  // saved_ holds the screen not in view and is empty until the alternate screen is first entered.
  std::vector<Cell> screen_, saved_;
  Cell pen_;
  State state_ = Text;
  std::string params_;
  int column_ = 0, row_ = 0;
  bool pending_ = false;
  bool autoWrap_ = true;
  bool cursorShown_ = true;
  bool alternate_ = false;
  int scrolls_ = 0;
  unsigned char utf8Lead_ = 0;
  std::string unknown_;
};
