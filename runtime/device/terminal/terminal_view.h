// The terminal as a view of the console grid: the bytes that bring a terminal from what
// it shows to what the grid holds, as few as the terminal's capabilities allow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/console_device.h"

namespace qj {

// The capabilities the view uses, as terminfo describes them (empty: the terminal has
// none). Parameterised ones are terminfo format strings.
struct TerminalCaps {
  std::string cup, hpa, cuf, cuf1, cub, cub1, cud, cud1, home, cr, clear, el;
  std::string setaf, setab, setf, setb, sgr0, bold;
  std::string smcup, rmcup, civis, cnorm, smam, rmam;
  int colours = 0;
  bool backColourErase = false;  // bce: erasing paints the current back colour
  bool autoMargins = false;      // am
  bool lateWrap = false;         // xenl: writing the last column waits before wrapping

  // The terminal named `term` (nullptr: $TERM) from the terminal database; empty when
  // the database does not know it.
  static std::optional<TerminalCaps> load(const char* term);
  // What every terminal of the last decades understands: the VT100's moves and erases,
  // ANSI colours, the cursor hidden and shown, the alternate screen (ignored where there
  // is none). Taken for a terminal the database does not know, or for no TERM at all.
  static TerminalCaps vt100();
  // load(term), or vt100() for a terminal the database does not know.
  static TerminalCaps forTerminal(const char* term);

  // A grid needs cursor addressing; line mode works without it (TERM=dumb).
  bool canPlaceCursor() const { return !cup.empty(); }
};

// Expands a terminfo format string with up to two numbers.
std::string expandCap(const std::string& format, int p1, int p2 = 0);

class TerminalView {
 public:
  explicit TerminalView(TerminalCaps caps, bool utf8 = true);

  const TerminalCaps& caps() const { return caps_; }
  // What the terminal shows is unknown (a new screen, a resize, after a suspend): the
  // next render paints everything.
  void invalidate();

  // Appends the bytes that make the terminal show `grid`, then place and show or hide
  // the cursor.
  void render(const ConsoleSnapshot& grid, const ConsoleCursor& cursor, std::string& out);

  // Line mode: appends `text` for the terminal to process, in `attribute`. CR, LF, BS
  // and TAB pass through; a line break is made in the terminal's own colours.
  void writeProcessed(const std::string& text, std::uint8_t attribute, std::string& out);
  // Appends what returns the terminal to its own colours.
  void resetColours(std::string& out);
  // Appends what sets the colours of `attribute`.
  void useAttribute(std::uint8_t attribute, std::string& out);

 private:
  struct Pen {
    std::int8_t front = -2;  // terminal colour number; -2 the terminal's own
    std::int8_t back = -2;
    bool bold = false;
    bool operator==(const Pen&) const = default;
  };
  struct Cell {
    char ch = ' ';  // the byte shown (after mapping unprintable ones)
    Pen pen;
  };
  struct State {
    std::vector<Cell> shown;
    int column = -1, row = -1;  // -1: the cursor's position is not known
    bool penKnown = false;
    Pen pen;
  };

  static bool looksSame(const Cell& a, const Cell& b) {
    return a.ch == b.ch && a.pen.back == b.pen.back && (a.ch == ' ' || a.pen == b.pen);
  }
  Cell cellOf(char c, std::uint8_t attribute) const;
  void setPen(State& s, const Pen& to, bool needFront, std::string& out) const;
  void moveTo(State& s, int column, int row, std::string& out);
  void horizontal(const State& s, int fromColumn, int column, int row, std::string& best,
                  const std::string& prefix) const;
  void paintRow(State& s, int row, std::string& out);
  void paintFrame(State& s, std::string& out);
  void putCell(State& s, int column, int row, const Cell& cell, std::string& out) const;
  const std::string& cupAt(int column, int row);
  const std::string& cached(std::vector<std::string>& cache, const std::string& format, int n) const;

  TerminalCaps caps_;
  std::array<Pen, 256> penOf_{};
  std::array<std::string, 256> glyph_{};  // the bytes that show each character byte
  std::array<std::string, 256> front_{}, back_{};
  int columns_ = 0, rows_ = 0;
  bool known_ = false;
  State state_;
  int cursorShown_ = -1;  // -1 unknown
  bool bottomRightSafe_ = true;
  std::vector<std::string> cupCache_;
  mutable std::vector<std::string> hpaCache_, cufCache_, cubCache_, cudCache_;
  std::vector<Cell> wanted_;  // the frame being rendered
};

}  // namespace qj
