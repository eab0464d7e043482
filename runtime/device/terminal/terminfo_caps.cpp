// Reading the terminal's capabilities from the terminal database (terminfo). Kept apart:
// <term.h> defines a macro for every capability name.
#include "device/terminal/terminal_view.h"

#include <dlfcn.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/library_call.h"

namespace qj {

namespace {

// The database's library is loaded with the first terminal asked about: only a program
// with a console reads it, and the others never map it.
struct Terminfo {
  // Pointers into the opened library, with the types of the header's declarations, so a call that
  // does not match is refused by the compiler though nothing is linked.
  decltype(&::setupterm) setUp = nullptr;
  decltype(&::tigetstr) stringCapability = nullptr;
  decltype(&::tigetnum) numberCapability = nullptr;
  decltype(&::tigetflag) flagCapability = nullptr;
  decltype(&::tiparm) expand = nullptr;
  decltype(&::set_curterm) makeCurrent = nullptr;
  decltype(&::del_curterm) release = nullptr;
};

// nullptr without the library: the caller then drives the terminal as a VT100.
const Terminfo* terminfo() {
  // Runs once, on the first call. A failure is kept as well: later calls get the same nullptr
  // without searching again.
  static const Terminfo* loaded = []() -> const Terminfo* {
    static Terminfo calls;
    for (const char* file : {"libtinfo.so.6", "libtinfow.so.6", "libncursesw.so.6", "libncurses.so.6"}) {
      // RTLD_LOCAL keeps the library's names from resolving symbols in objects loaded later.
      void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
      if (!library) continue;
      // All the calls must come from one library, since they work on that library's own current
      // terminal. One that lacks any of them is closed and the next name is tried.
      if (findLibraryCall(library, "setupterm", calls.setUp) && findLibraryCall(library, "tigetstr", calls.stringCapability) &&
          findLibraryCall(library, "tigetnum", calls.numberCapability) && findLibraryCall(library, "tigetflag", calls.flagCapability) &&
          findLibraryCall(library, "tiparm", calls.expand) && findLibraryCall(library, "set_curterm", calls.makeCurrent) &&
          findLibraryCall(library, "del_curterm", calls.release))
        return &calls;
      dlclose(library);
    }
    return nullptr;
  }();
  return loaded;
}

std::string stringCap(const Terminfo& t, const char* name) {
  char* value = t.stringCapability(name);
  // tigetstr answers nullptr for a capability the terminal lacks and (char*)-1 for a name that is
  // no string capability. Both become an empty string. The text is copied, so it outlives the
  // terminal entry that load() releases.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Drops terminfo padding ("$<5>", "$<2*/>"): the view never needs delays.
std::string withoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      // "\033[K$<5>" gives "\033[K": p jumps to the '>' and the loop's ++p steps past it. A "$<"
      // that is never closed is ordinary text and stays.
      if (end) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

}  // namespace

// Fills the parameters into a capability: the VT100 cup with 4 and 9 gives "\033[5;10H", because
// %i adds one to both. Padding is dropped only after the expansion, and the result is copied out
// of the library's buffer, which the next expansion reuses.
std::string expandCap(const std::string& format, int p1, int p2) {
  const Terminfo* t = terminfo();
  if (format.empty() || !t) return {};
  const char* s = t->expand(format.c_str(), p1, p2);
  return s ? withoutPadding(s) : std::string();
}

std::optional<TerminalCaps> TerminalCaps::load(const char* term) {
  const Terminfo* found = terminfo();
  if (!found) return std::nullopt;
  const Terminfo& t = *found;
  // The library's current terminal is left as it was: set aside while ours is read.
  TERMINAL* before = t.makeCurrent(nullptr);
  int error = 0;
  // With an error pointer given, setupterm returns a failure instead of printing a message and
  // ending the program.
  if (t.setUp(term, STDOUT_FILENO, &error) != 0) {
    // A failed setup must also put the earlier terminal back.
    t.makeCurrent(before);
    return std::nullopt;
  }
  TerminalCaps c;
  c.cup = stringCap(t, "cup");
  c.hpa = stringCap(t, "hpa");
  c.cuf = stringCap(t, "cuf");
  c.cuf1 = stringCap(t, "cuf1");
  c.cub = stringCap(t, "cub");
  c.cub1 = stringCap(t, "cub1");
  c.cud = stringCap(t, "cud");
  c.cud1 = stringCap(t, "cud1");
  c.home = stringCap(t, "home");
  c.cr = stringCap(t, "cr");
  c.clear = stringCap(t, "clear");
  c.el = stringCap(t, "el");
  c.setaf = stringCap(t, "setaf");
  c.setab = stringCap(t, "setab");
  c.setf = stringCap(t, "setf");
  c.setb = stringCap(t, "setb");
  c.sgr0 = stringCap(t, "sgr0");
  c.bold = stringCap(t, "bold");
  c.smcup = stringCap(t, "smcup");
  c.rmcup = stringCap(t, "rmcup");
  c.civis = stringCap(t, "civis");
  c.cnorm = stringCap(t, "cnorm");
  c.smam = stringCap(t, "smam");
  c.rmam = stringCap(t, "rmam");
  // A missing number comes back negative and counts as no colours.
  c.colours = std::max(t.numberCapability("colors"), 0);
  // tigetflag answers -1 for a name that is no flag, so only a positive answer means yes.
  c.backColourErase = t.flagCapability("bce") > 0;
  c.autoMargins = t.flagCapability("am") > 0;
  c.lateWrap = t.flagCapability("xenl") > 0;
  // Putting the earlier terminal back returns ours, which is then freed. This has to follow the
  // last capability read, as those reads go to the current terminal.
  t.release(t.makeCurrent(before));
  // Only the strings sent as they stand are stripped here. Those with parameters (cup, hpa, cuf,
  // cub, cud and the colours) keep their padding until expandCap().
  for (std::string* s : {&c.home, &c.cr, &c.clear, &c.el, &c.cuf1, &c.cub1, &c.cud1, &c.sgr0,
                         &c.bold, &c.smcup, &c.rmcup, &c.civis, &c.cnorm, &c.smam, &c.rmam})
    *s = withoutPadding(s->c_str());
  return c;
}

// Strings with parameters are in terminfo's own notation, as load() would return them, so they too
// go through expandCap(). hpa, setf, setb and backColourErase are not set.
TerminalCaps TerminalCaps::vt100() {
  TerminalCaps c;
  c.cup = std::string("\033[%i%p1%d;%p2%dH");
  c.cuf = std::string("\033[%p1%dC");
  c.cuf1 = std::string("\033[C");
  c.cub = std::string("\033[%p1%dD");
  c.cub1 = std::string("\b");
  c.cud = std::string("\033[%p1%dB");
  c.cud1 = std::string("\033[B");
  c.home = std::string("\033[H");
  c.cr = std::string("\r");
  c.clear = std::string("\033[H\033[J");
  c.el = std::string("\033[K");
  // Colour 1 gives "\033[31m". One digit follows the 3, which fits the eight colours 0 to 7.
  c.setaf = std::string("\033[3%p1%dm");
  c.setab = std::string("\033[4%p1%dm");
  c.sgr0 = std::string("\033[m");
  c.bold = std::string("\033[1m");
  c.smcup = std::string("\033[?1049h");
  c.rmcup = std::string("\033[?1049l");
  c.civis = std::string("\033[?25l");
  c.cnorm = std::string("\033[?25h");
  c.smam = std::string("\033[?7h");
  c.rmam = std::string("\033[?7l");
  c.colours = 8;
  c.autoMargins = true;
  // After a character in the last column the cursor waits there, and the wrap comes with the next
  // character.
  c.lateWrap = true;
  return c;
}

// A missing library and a terminal the database does not know end alike, in the VT100 set.
TerminalCaps TerminalCaps::forTerminal(const char* term) {
  std::optional<TerminalCaps> known = load(term);
  return known ? *known : vt100();
}

}  // namespace qj
