// The page's terminal (xterm.js) speaks xterm's sequences with 256 colours.
#include "device/terminal/terminal_view.h"
#include "device/web/terminfo_expand.h"

namespace qj {

std::string expandCap(const std::string& format, int p1, int p2) {
  return expandTerminfo(format, p1, p2);
}

// The terminal name is ignored and the result is never empty.
std::optional<TerminalCaps> TerminalCaps::load(const char*) {
  TerminalCaps c;
  // %i adds one to both parameters, because the terminal counts from 1: row 0, column 4 becomes
  // ESC[1;5H.
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.cuf = "\x1b[%p1%dC";
  c.cuf1 = "\x1b[C";
  c.cub = "\x1b[%p1%dD";
  c.cub1 = "\b";
  c.cud = "\x1b[%p1%dB";
  c.cud1 = "\n";
  c.home = "\x1b[H";
  c.cr = "\r";
  c.clear = "\x1b[H\x1b[2J";
  c.el = "\x1b[K";
  // Colours 0 to 7 use codes 30 to 37, 8 to 15 use 90 to 97, and the rest the indexed form: 3
  // gives 33, 12 gives 94, 200 gives 38;5;200.
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.sgr0 = "\x1b[m";
  c.bold = "\x1b[1m";
  c.smcup = "\x1b[?1049h";
  c.rmcup = "\x1b[?1049l";
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?25h";
  c.smam = "\x1b[?7h";
  c.rmam = "\x1b[?7l";
  c.colours = 256;
  c.backColourErase = true;
  c.autoMargins = true;
  c.lateWrap = true;
  return c;
}

}  // namespace qj
