/*
 * Turns a console grid into terminal bytes, keeping a model of what the terminal shows, where its
 * cursor stands and which pen is in force. The constructor builds tables of pens, colour strings
 * and glyphs; render maps the grid into wanted_, then paints it row by row against the model
 * through moveTo and putCell. Competing ways are tried on copies of State, and the shorter byte
 * string is kept together with the State it leads to. The model holds only while the caller sends
 * the appended bytes in order; after other changes to the screen, invalidate must be called.
 */
#include "device/terminal/terminal_view.h"

#include <algorithm>
#include <cstring>

namespace qj {

namespace {

// Console colour index (text-console order) to ANSI colour number.
constexpr int kAnsiOfConsole[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Single-step moves are repeated only this often before a parameterised move wins.
constexpr int kMaxRepeat = 4;
// Unchanged cells are rewritten to move the cursor right over at most this many.
constexpr int kMaxRewrite = 8;

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// The capabilities decide between sixteen, eight or no colours, and the pen of each attribute is
// worked out once. Attribute 0x1C (front 12, back 1) becomes front 9, back 4 with sixteen colours,
// but front 1 on back 4 with eight ANSI ones, in bold where the terminal has it. Without colours
// the pens keep -2, so setPen sends no colour strings.
TerminalView::TerminalView(TerminalCaps caps, bool utf8) : caps_(std::move(caps)) {
  const bool ansi = !caps_.setaf.empty() && !caps_.setab.empty();
  const bool legacy = !ansi && !caps_.setf.empty() && !caps_.setb.empty();
  const bool sixteen = ansi && caps_.colours >= 16;
  const bool eight = (ansi || legacy) && caps_.colours >= 8 && !sixteen;
  for (int a = 0; a < 256; ++a) {
    const int front = a & 15, back = a >> 4;
    Pen p;
    if (sixteen) {
      p.front = static_cast<std::int8_t>(kAnsiOfConsole[front]);
      p.back = static_cast<std::int8_t>(kAnsiOfConsole[back]);
    } else if (eight) {
      // Eight colours: the bright half of the palette is its dark half, in bold in front.
      p.front = static_cast<std::int8_t>(ansi ? kAnsiOfConsole[front] & 7 : front & 7);
      p.back = static_cast<std::int8_t>(ansi ? kAnsiOfConsole[back] & 7 : back & 7);
      p.bold = front >= 8 && !caps_.bold.empty();
    }
    penOf_[static_cast<std::size_t>(a)] = p;
  }
  const int numbers = sixteen ? 16 : eight ? 8 : 0;
  for (int n = 0; n < numbers; ++n) {
    front_[static_cast<std::size_t>(n)] = expandCap(ansi ? caps_.setaf : caps_.setf, n);
    back_[static_cast<std::size_t>(n)] = expandCap(ansi ? caps_.setab : caps_.setb, n);
  }
  for (int b = 0; b < 256; ++b) {
    std::string& g = glyph_[static_cast<std::size_t>(b)];
    if (b >= 0x20 && b < 0x7F) {
      g = std::string(1, static_cast<char>(b));
    } else if (b >= 0xA0) {  // Latin-1
      if (utf8) {
        // Latin-1 codes equal the first 256 of Unicode, so two UTF-8 bytes are enough: 0xE9 gives
        // 0xC3 0xA9.
        g.push_back(static_cast<char>(0xC0 | (b >> 6)));
        g.push_back(static_cast<char>(0x80 | (b & 0x3F)));
      } else {
        g = std::string(1, static_cast<char>(b));
      }
    } else {
      g.assign(1, '?');
    }
  }
  // Writing the bottom-right cell scrolls a terminal that wraps at once; with late wrap,
  // or wrapping turned off for the grid, it is safe.
  bottomRightSafe_ = !caps_.autoMargins || caps_.lateWrap || !caps_.rmam.empty();
}

void TerminalView::invalidate() {
  known_ = false;
  state_.column = state_.row = -1;
  state_.penKnown = false;
  cursorShown_ = -1;
}

// Unprintable bytes become '?' here just as in glyph_, so two different ones compare equal and
// cause no rewriting.
TerminalView::Cell TerminalView::cellOf(char c, std::uint8_t attribute) const {
  const unsigned char b = static_cast<unsigned char>(c);
  Cell cell;
  cell.ch = (b >= 0x20 && b < 0x7F) || b >= 0xA0 ? c : '?';
  cell.pen = penOf_[attribute];
  return cell;
}

// n must not be negative. The reference lasts only until a larger n resizes the same cache, so
// callers copy from it at once.
const std::string& TerminalView::cached(std::vector<std::string>& cache, const std::string& format,
                                        int n) const {
  if (static_cast<std::size_t>(n) >= cache.size()) cache.resize(static_cast<std::size_t>(n) + 1);
  std::string& s = cache[static_cast<std::size_t>(n)];
  if (s.empty()) s = expandCap(format, n);
  return s;
}

// render sizes cupCache_ for the current grid, so the place must lie inside it. cup takes the row
// first.
const std::string& TerminalView::cupAt(int column, int row) {
  std::string& s = cupCache_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column)];
  if (s.empty()) s = expandCap(caps_.cup, row, column);
  return s;
}

// Sends only what differs between the pen in force and `to`. needFront is false for blanks, whose
// front and bold cannot be seen; those are then left alone, and s.pen may end up different from
// `to`.
void TerminalView::setPen(State& s, const Pen& to, bool needFront, std::string& out) const {
  if (!s.penKnown) {
    out += caps_.sgr0;
    s.pen = Pen();
    s.penKnown = true;
  }
  if (needFront) {
    if (s.pen.bold && !to.bold) {
      // sgr0 takes bold off but drops the colours too, so the pen goes back to its default and
      // both are sent again below. This has to come before the colours.
      out += caps_.sgr0;
      s.pen = Pen();
    }
    if (to.bold && !s.pen.bold) {
      out += caps_.bold;
      s.pen.bold = true;
    }
    if (to.front != s.pen.front && to.front >= 0) {
      out += front_[static_cast<std::size_t>(to.front)];
      s.pen.front = to.front;
    }
  }
  if (to.back != s.pen.back && to.back >= 0) {
    out += back_[static_cast<std::size_t>(to.back)];
    s.pen.back = to.back;
  }
}

void TerminalView::putCell(State& s, int column, int row, const Cell& cell, std::string& out) const {
  setPen(s, cell.pen, cell.ch != ' ', out);
  out += glyph_[static_cast<unsigned char>(cell.ch)];
  Cell& shown = s.shown[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                        static_cast<std::size_t>(column)];
  shown.ch = cell.ch;
  // Records the pen in force, not the wanted one: under a blank the front may differ, and
  // horizontal compares with what was really used.
  shown.pen = s.pen;
  // After the last column the cursor waits to wrap: its place is not to be trusted.
  s.column = column + 1 < columns_ ? column + 1 : -1;
}

// The cheapest way from `fromColumn` to `column` on `row`, after `prefix`, if it beats
// `best`.
void TerminalView::horizontal(const State& s, int fromColumn, int column, int row, std::string& best,
                              const std::string& prefix) const {
  // Only a strictly shorter way replaces best, so on a tie the earlier one stays. From column 10
  // to 13 on row 5 with the vt100 strings, cup takes 7 bytes, cuf 4, three cuf1 9, and rewriting
  // three ASCII cells 3, if the pen fits.
  auto consider = [&](const std::string& tail, const std::string& more = std::string()) {
    if (prefix.size() + tail.size() + more.size() >= best.size()) return;
    best.assign(prefix);
    best.append(tail);
    best.append(more);
  };
  const int n = column - fromColumn;
  if (n == 0) {
    consider("");
    return;
  }
  if (!caps_.hpa.empty()) consider(cached(hpaCache_, caps_.hpa, column));
  if (n > 0) {
    if (!caps_.cuf.empty()) consider(cached(cufCache_, caps_.cuf, n));
    if (!caps_.cuf1.empty() && n <= kMaxRepeat) consider(repeated(caps_.cuf1, n));
    // Rewriting unchanged cells moves the cursor too, when the pen in force shows them
    // as they are.
    if (n <= kMaxRewrite && s.penKnown) {
      std::string rewrite;
      bool usable = true;
      for (int c = fromColumn; c < column && usable; ++c) {
        const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(c);
        const Cell& shown = s.shown[i];
        // A blank needs only its back colour to match the pen in force; a visible character needs
        // front and bold too, or rewriting would recolour it.
        usable = looksSame(shown, wanted_[i]) && shown.pen.back == s.pen.back &&
                 (shown.ch == ' ' || shown.pen == s.pen);
        rewrite += glyph_[static_cast<unsigned char>(shown.ch)];
      }
      if (usable) consider(rewrite);
    }
  } else {
    if (!caps_.cub.empty()) consider(cached(cubCache_, caps_.cub, -n));
    if (!caps_.cub1.empty() && -n <= kMaxRepeat) consider(repeated(caps_.cub1, -n));
    // From column 120 to 5 on row 5 with the vt100 strings, cub and cup take 6 bytes each, but cr
    // followed by cuf takes 5.
    if (!caps_.cr.empty()) {
      if (column == 0) {
        consider(caps_.cr);
      } else if (!caps_.cuf.empty()) {
        consider(caps_.cr, cached(cufCache_, caps_.cuf, column));
      }
    }
  }
}

// Begins with cup, which works from any place, and lets relative moves win only if shorter. An
// unknown position leaves just cup and home, and so does a move upwards, for which no relative
// string is tried.
void TerminalView::moveTo(State& s, int column, int row, std::string& out) {
  if (s.column == column && s.row == row) return;
  std::string best = cupAt(column, row);
  if (column == 0 && row == 0 && !caps_.home.empty() && caps_.home.size() < best.size()) best = caps_.home;
  if (s.column >= 0 && s.row >= 0) {
    if (row == s.row) {
      horizontal(s, s.column, column, row, best, "");
    } else if (row > s.row) {
      const int down = row - s.row;
      std::string vertical;
      if (!caps_.cud1.empty() && down <= kMaxRepeat) vertical = repeated(caps_.cud1, down);
      if (!caps_.cud.empty()) {
        const std::string& jump = cached(cudCache_, caps_.cud, down);
        if (vertical.empty() || jump.size() < vertical.size()) vertical = jump;
      }
      if (!vertical.empty()) {
        horizontal(s, s.column, column, row, best, vertical);
        if (!caps_.cr.empty()) {
          std::string fromLeft = caps_.cr;
          fromLeft.append(vertical);
          horizontal(s, 0, column, row, best, fromLeft);
        }
      }
    }
  }
  out += best;
  s.column = column;
  s.row = row;
}

void TerminalView::paintRow(State& s, int row, std::string& out) {
  const std::vector<Cell>& wanted = wanted_;
  const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
  auto greedy = [&](State& st, int from, int to, std::string& o) {
    for (int c = from; c < to; ++c) {
      const std::size_t i = base + static_cast<std::size_t>(c);
      if (looksSame(st.shown[i], wanted[i])) continue;
      if (!bottomRightSafe_ && row == rows_ - 1 && c == columns_ - 1) continue;
      moveTo(st, c, row, o);
      putCell(st, c, row, wanted[i], o);
    }
  };
  // The row's tail of blanks in one back colour, which erasing to the end of the line can
  // paint at once where erasing paints the current back colour.
  int tail = columns_;
  const Cell& last = wanted[base + static_cast<std::size_t>(columns_ - 1)];
  if (caps_.backColourErase && !caps_.el.empty() && last.ch == ' ' && last.pen.back >= 0) {
    while (tail > 0 && wanted[base + static_cast<std::size_t>(tail - 1)].ch == ' ' &&
           wanted[base + static_cast<std::size_t>(tail - 1)].pen.back == last.pen.back)
      --tail;
  }
  int firstTailChange = -1;
  for (int c = tail; c < columns_ && firstTailChange < 0; ++c)
    if (!looksSame(s.shown[base + static_cast<std::size_t>(c)], wanted[base + static_cast<std::size_t>(c)]))
      firstTailChange = c;
  if (firstTailChange < 0) {
    greedy(s, 0, columns_, out);
    return;
  }
  // Both ways, from the same start: cell by cell, or up to the tail and then erase.
  State erased = s;
  std::string viaErase;
  // For a row of 80 changed cells wanting ABC and 77 blanks in one back colour, cell by cell costs
  // 80 glyphs; this way takes three glyphs and el, besides pens and moves.
  greedy(erased, 0, tail, viaErase);
  // The cells from tail up to firstTailChange already look right, so erasing starts after them.
  // The back colour must be in force before el, which paints with it.
  moveTo(erased, firstTailChange, row, viaErase);
  setPen(erased, last.pen, false, viaErase);
  viaErase += caps_.el;
  for (int c = firstTailChange; c < columns_; ++c) {
    Cell& cell = erased.shown[base + static_cast<std::size_t>(c)];
    cell.ch = ' ';
    cell.pen = erased.pen;
  }
  std::string cellwise;
  State plain = s;
  greedy(plain, 0, columns_, cellwise);
  // Bytes and State are taken as a pair; mixing them would put the model out of step with the
  // terminal.
  if (viaErase.size() < cellwise.size()) {
    s = std::move(erased);
    out += viaErase;
  } else {
    s = std::move(plain);
    out += cellwise;
  }
}

void TerminalView::paintFrame(State& s, std::string& out) {
  for (int r = 0; r < rows_; ++r) paintRow(s, r, out);
}

// The grid needs at least one column and one row, with columns * rows entries in chars and
// attributes. A new size drops the cup cache, whose index depends on the width, and forces a full
// repaint. On a known screen the difference competes with a clear and repaint, where clearing
// paints the back colour.
void TerminalView::render(const ConsoleSnapshot& grid, const ConsoleCursor& cursor, std::string& out) {
  if (grid.columns != columns_ || grid.rows != rows_) {
    columns_ = grid.columns;
    rows_ = grid.rows;
    cupCache_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), std::string());
    invalidate();
  }
  const std::size_t count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  wanted_.resize(count);
  std::array<int, 16> blankBacks{};
  for (std::size_t i = 0; i < count; ++i) {
    wanted_[i] = cellOf(grid.chars[i], grid.attributes[i]);
    if (wanted_[i].ch == ' ' && wanted_[i].pen.back >= 0) ++blankBacks[static_cast<std::size_t>(wanted_[i].pen.back)];
  }
  const bool canClear = !caps_.clear.empty();
  const bool clearPaints = canClear && caps_.backColourErase;
  Pen clearPen;
  // max_element returns the first of equal counts, so a tie goes to the lowest colour number, and
  // a frame without blanks gives 0.
  clearPen.back = static_cast<std::int8_t>(std::max_element(blankBacks.begin(), blankBacks.end()) - blankBacks.begin());
  if (penOf_[0].back < 0) clearPen.back = -2;  // no colours at all

  // Clearing the screen first: it paints the most common blank back colour where
  // erasing paints the current one, else the terminal's own.
  auto fromClear = [&](State& s, std::string& o) {
    if (clearPaints) setPen(s, clearPen, false, o);
    o += caps_.clear;
    // Without backColourErase the blanks count as the terminal's own colour (-2), so blanks wanted
    // in a numbered colour are still written.
    s.shown.assign(count, Cell{' ', clearPaints ? s.pen : Pen()});
    s.column = s.row = 0;
    paintFrame(s, o);
  };

  if (!known_) {
    State s;
    // The pen can be known though the screen is not, for instance after resetColours.
    s.penKnown = state_.penKnown;
    s.pen = state_.pen;
    if (canClear) {
      fromClear(s, out);
    } else {
      // Nothing is known of the screen: every cell is written.
      s.shown.assign(count, Cell{'\0', Pen()});
      paintFrame(s, out);
    }
    state_ = std::move(s);
    known_ = true;
  } else {
    State diffed = state_;
    std::string viaDiff;
    paintFrame(diffed, viaDiff);
    if (clearPaints) {
      State cleared = state_;
      std::string viaClear;
      fromClear(cleared, viaClear);
      if (viaClear.size() < viaDiff.size()) {
        viaDiff.swap(viaClear);
        diffed = std::move(cleared);
      }
    }
    out += viaDiff;
    state_ = std::move(diffed);
  }

  if (cursor.shown) {
    moveTo(state_, std::clamp(cursor.column, 0, columns_ - 1), std::clamp(cursor.row, 0, rows_ - 1), out);
    if (cursorShown_ != 1) out += caps_.cnorm;
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    out += caps_.civis;
    cursorShown_ = 0;
  }
}

// Tracks the pen but not the shown cells, and leaves known_ as it is, so invalidate must be called
// before the next render.
void TerminalView::writeProcessed(const std::string& text, std::uint8_t attribute, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '\n':
        resetColours(out);  // the rest of the line and any scrolled-in line stay plain
        out += c;
        break;
      case '\r':
      case '\b':
      case '\t': out += c; break;
      case '\a': break;
      default: {
        const Cell cell = cellOf(c, attribute);
        setPen(state_, cell.pen, true, out);
        out += glyph_[static_cast<unsigned char>(cell.ch)];
        break;
      }
    }
  }
  // Wraps, tabs and line breaks are not followed, so the place counts as unknown.
  state_.column = state_.row = -1;
}

void TerminalView::resetColours(std::string& out) {
  if (!state_.penKnown || !(state_.pen == Pen())) out += caps_.sgr0;
  state_.pen = Pen();
  state_.penKnown = true;
}

void TerminalView::useAttribute(std::uint8_t attribute, std::string& out) {
  setPen(state_, penOf_[attribute], true, out);
}

}  // namespace qj
