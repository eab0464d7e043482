// The real terminal behind the console: grid mode on the alternate screen with raw keys,
// line mode in the ordinary screen with the terminal's own line editing, and the
// terminal given back as it was found on every way out, signals included. A terminal
// the database does not know is driven with VT100 sequences; the grid is wiped before
// it is left, so a terminal without an alternate screen is left clean too.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "device/common/latin1_decoder.h"
#include "device/device.h"
#include "device/terminal/terminal_console.h"
#include "device/terminal/terminal_view.h"

namespace qj {

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;
constexpr std::size_t kFlushAt = 1 << 16;
// The rest of an escape sequence (an arrow key) arrives within this many milliseconds.
constexpr int kSequenceWaitMs = 30;
// Asking whether Return was pressed reads everything typed before it (a paste of any
// length); while the terminal keeps sending full reads it is waited for this long, up
// to this many bytes a question, so that an endless stream cannot stall a frame.
constexpr int kPasteWaitMs = 5;
constexpr std::size_t kPasteLimit = 1 << 20;

// What the signal handlers need, kept where they may read it safely.
struct Restore {
  termios original{};
  termios raw{};             // grid mode's settings
  char enterBytes[128] = {};  // enters grid mode again after a suspend
  std::size_t enterLength = 0;
  char gridBytes[256] = {};  // leaves grid mode: colours, wipe, cursor, wrapping, normal screen
  std::size_t gridLength = 0;
  char lineBytes[128] = {};  // line mode: colours and cursor
  std::size_t lineLength = 0;
};
Restore restore;
volatile std::sig_atomic_t restoreArmed = 0;
volatile std::sig_atomic_t inGridMode = 0;
volatile std::sig_atomic_t sizeSignalled = 0;
volatile std::sig_atomic_t resumed = 0;

void writeAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(kOut, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: only write, tcflush and tcsetattr. Keys typed to the grid (echo was
// off, nobody saw them) are dropped rather than left for the shell to run.
void restoreTerminal() {
  if (!restoreArmed) return;
  if (inGridMode) {
    writeAll(restore.gridBytes, restore.gridLength);
    tcflush(kIn, TCIFLUSH);
  } else {
    writeAll(restore.lineBytes, restore.lineLength);
  }
  tcsetattr(kIn, TCSANOW, &restore.original);
}

// Ctrl+C, a closed terminal, a request to end: the program ends, as a console program
// does when its console goes away, with exit code 0.
void onEnd(int) {
  restoreTerminal();
  _exit(0);
}

// A crash: the terminal comes back, then the signal does what it would have done.
void onCrash(int signal) {
  restoreTerminal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void onSuspend(int) {
  const int saved = errno;
  restoreTerminal();
  struct sigaction stop {}, ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  // The signal is blocked while its handler runs: let it through so that it stops the
  // process now; it goes on here when continued.
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  std::raise(SIGTSTP);
  // Continued: back to grid mode at once, so that the rest of a frame cut short by the
  // stop lands on the grid's own screen; the whole grid is painted again later.
  if (restoreArmed && inGridMode) {
    writeAll(restore.enterBytes, restore.enterLength);
    tcsetattr(kIn, TCSANOW, &restore.raw);
  }
  sigaction(SIGTSTP, &ours, nullptr);
  resumed = 1;
  errno = saved;
}

void onResize(int) { sizeSignalled = 1; }

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

bool localeIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool readSize(int& columns, int& rows) {
  winsize ws{};
  if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

void copyInto(char* buffer, std::size_t capacity, std::size_t& length, const std::string& s) {
  length = std::min(s.size(), capacity);
  std::memcpy(buffer, s.data(), length);
}

class TerminalConsole final : public ConsoleDevice {
 public:
  ~TerminalConsole() override {
    if (open_) close();
  }

  bool open(int& columns, int& rows) override {
    if (open_) return true;
    if (!isatty(kIn) || !isatty(kOut)) return false;
    // A terminal that is not ours to control (the program runs in a session of its own,
    // `setsid`) sends it no Ctrl+C and no hang-up: it counts as no terminal.
    if (tcgetpgrp(kIn) < 0) return false;
    if (tcgetattr(kIn, &restore.original) != 0) return false;
    utf8_ = localeIsUtf8();
    view_.emplace(TerminalCaps::forTerminal(nullptr), utf8_);
    const TerminalCaps& c = view_->caps();
    copyInto(restore.gridBytes, sizeof restore.gridBytes, restore.gridLength,
             c.sgr0 + c.clear + c.cnorm + (c.rmam.empty() ? "" : c.smam) + c.rmcup);
    copyInto(restore.lineBytes, sizeof restore.lineBytes, restore.lineLength, c.sgr0 + c.cnorm);
    copyInto(restore.enterBytes, sizeof restore.enterBytes, restore.enterLength, c.smcup + c.rmam + c.civis);
    restore.raw = rawSettings();
    inGridMode = 0;
    restoreArmed = 1;
    installHandlers();
    if (!readSize(columns, rows)) {
      columns = 80;
      rows = 25;
    }
    columns_ = columns;
    rows_ = rows;
    sizeSignalled = 0;
    open_ = true;
    grid_ = false;
    gone_ = false;
    return true;
  }

  void close() override {
    if (!open_) return;
    if (grid_) {
      leaveGrid();
    } else {
      view_->resetColours(out_);
    }
    flush(false);
    tcsetattr(kIn, TCSANOW, &restore.original);
    restoreArmed = 0;
    removeHandlers();
    open_ = false;
    grid_ = false;
    pending_.clear();
    out_.clear();
    view_.reset();
  }

  // What the terminal shows is unknown at first: the first present sends the whole grid.
  void startFrom(const ConsoleSnapshot&) override {}

  void setGridMode(bool grid) override {
    if (grid == grid_) return;
    if (grid && !view_->caps().canPlaceCursor()) cannotShowGrid();
    if (grid)
      enterGrid();
    else
      leaveGrid();
    flush(true);
  }

  void writeProcessed(const std::string& text, std::uint8_t attribute) override {
    if (grid_) return;
    view_->writeProcessed(text, attribute, out_);
    if (out_.size() >= kFlushAt) flush(true);
  }

  void present(const ConsoleSnapshot& grid, const ConsoleCursor& cursor) override {
    comeBackFromSuspend();
    if (grid_) view_->render(grid, cursor, out_);
    flush(true);
  }

  bool sizeChanged(int& columns, int& rows) override {
    if (!sizeSignalled) return false;
    sizeSignalled = 0;
    int c = 0, r = 0;
    if (!readSize(c, r) || (c == columns_ && r == rows_)) return false;
    columns = columns_ = c;
    rows = rows_ = r;
    view_->invalidate();
    return true;
  }

  // Reads all that was typed since the last question, however much: a Return behind a
  // long paste counts at once.
  bool returnPressed() override {
    bool pressed = false;
    for (unsigned char b : pending_)
      if (b == '\r' || b == '\n') pressed = true;
    pending_.clear();
    std::size_t taken = 0;
    int waitMs = 0;
    while (!pressed && taken < kPasteLimit) {
      pollfd p{kIn, POLLIN, 0};
      const int ready = poll(&p, 1, waitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      unsigned char buffer[4096];
      const ssize_t n = ::read(kIn, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) endProgram(0);  // the terminal hung up
      const auto end = buffer + n;
      pressed = std::find_if(buffer, end, [](unsigned char b) { return b == '\r' || b == '\n'; }) != end;
      taken += static_cast<std::size_t>(n);
      // A full read: more is on its way from the terminal, which waits for room.
      waitMs = static_cast<std::size_t>(n) == sizeof buffer ? kPasteWaitMs : 0;
    }
    return pressed;
  }

  char nextKey() override {
    for (;;) {
      if (pending_.empty()) {
        fill(-1);
        if (pending_.empty()) return '\0';  // a signal cut the wait short
        continue;
      }
      const unsigned char b = take();
      if (b == '\r' || b == '\n') return '\r';
      if (b == 0x7F || b == 0x08) return '\b';
      if (b == 0x1B) {
        skipSequence();
        continue;
      }
      if (b < 0x20) continue;
      if (b < 0x80) return static_cast<char>(b);
      // (The C1 controls 0x80..0x9F are no more typed text than the C0 ones.)
      if (const int c = latin1Of(b); c >= 0xA0) return static_cast<char>(c);
    }
  }

  bool readEditedLine(std::string& line, std::uint8_t attribute) override {
    if (grid_) return false;
    view_->useAttribute(attribute, out_);
    flush(true);
    line.clear();
    std::string bytes;
    for (;;) {
      while (!pending_.empty()) {
        const unsigned char b = take();
        if (b == '\n' || b == '\r') {
          line = utf8_ ? latin1OfTypedText(bytes, '?') : bytes;
          return true;
        }
        bytes.push_back(static_cast<char>(b));
      }
      if (!fill(-1, true) && pending_.empty()) {
        // End of input (Ctrl+D): what was typed counts as the line; with nothing typed
        // no line can ever come.
        if (bytes.empty()) endProgram(0);
        line = utf8_ ? latin1OfTypedText(bytes, '?') : bytes;
        return true;
      }
    }
  }

 private:
  void installHandlers() {
    struct sigaction a {};
    sigemptyset(&a.sa_mask);
    int slot = 0;
    auto install = [&](int signal, void (*handler)(int)) {
      a.sa_handler = handler;
      a.sa_flags = 0;
      sigaction(signal, &a, &previous_[slot]);
      signals_[slot++] = signal;
    };
    for (int s : kEndSignals) install(s, onEnd);
    for (int s : kCrashSignals) install(s, onCrash);
    install(SIGTSTP, onSuspend);
    install(SIGWINCH, onResize);
    handlerCount_ = slot;
  }

  void removeHandlers() {
    for (int i = 0; i < handlerCount_; ++i) sigaction(signals_[i], &previous_[i], nullptr);
    handlerCount_ = 0;
  }

  // Keys one by one without echo, Ctrl+C still a signal, output sent as it is.
  static termios rawSettings() {
    termios raw = restore.original;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
    raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
  }

  void rawMode() { tcsetattr(kIn, TCSANOW, &restore.raw); }

  void enterGrid() {
    const TerminalCaps& c = view_->caps();
    view_->resetColours(out_);
    flush(true);
    out_ += c.smcup;
    out_ += c.rmam;
    grid_ = true;
    inGridMode = 1;
    rawMode();
    view_->invalidate();
  }

  // The grid's screen is wiped first: where the terminal has no alternate screen (the
  // Linux console, a VT100) that leaves it clean for what comes next.
  void leaveGrid() {
    const TerminalCaps& c = view_->caps();
    view_->resetColours(out_);
    out_ += c.clear;
    out_ += c.cnorm;
    if (!c.rmam.empty()) out_ += c.smam;
    out_ += c.rmcup;
    flush(false);
    grid_ = false;
    inGridMode = 0;
    tcflush(kIn, TCIFLUSH);
    tcsetattr(kIn, TCSANOW, &restore.original);
    view_->invalidate();
  }

  // A terminal that cannot place the cursor (TERM=dumb) cannot show a grid: the program
  // says so in one line and ends, the terminal given back.
  [[noreturn]] void cannotShowGrid() {
    const char* term = std::getenv("TERM");
    close();
    std::fprintf(stderr, "%s: the terminal (TERM=%s) cannot place the cursor\n",
                 program_invocation_short_name, term ? term : "");
    endProgram(0);
  }

  // After a suspend (Ctrl+Z) and fg the handler has set grid mode up again; the grid
  // is painted afresh.
  void comeBackFromSuspend() {
    if (!resumed) return;
    resumed = 0;
    view_->invalidate();
  }

  // Sends what is pending. A terminal that is gone ends the program, except while the
  // console is being given back.
  void flush(bool mayEnd) {
    std::size_t done = 0;
    while (done < out_.size() && !gone_) {
      const ssize_t n = ::write(kOut, out_.data() + done, out_.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{kOut, POLLOUT, 0};
        poll(&p, 1, 100);
      } else {
        gone_ = true;
      }
    }
    out_.clear();
    if (gone_ && mayEnd) endProgram(0);
  }

  // Reads what the terminal has sent. `waitMs` -1 waits for a byte; false on end of
  // input when `endIsData` (line mode), otherwise a closed terminal ends the program.
  bool fill(int waitMs, bool endIsData = false) {
    for (;;) {
      pollfd p{kIn, POLLIN, 0};
      const int ready = poll(&p, 1, waitMs);
      if (ready < 0) {
        if (errno == EINTR) {
          if (waitMs < 0) return true;  // the caller looks again (a resize, a resume)
          continue;
        }
        endProgram(0);
      }
      if (ready == 0) return true;
      unsigned char buffer[256];
      const ssize_t n = ::read(kIn, buffer, sizeof buffer);
      if (n > 0) {
        pending_.insert(pending_.end(), buffer, buffer + n);
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Readable yet nothing to read: the terminal hung up, or (line mode) Ctrl+D.
      if (endIsData && n == 0 && !(p.revents & POLLHUP)) return false;
      endProgram(0);
    }
  }

  unsigned char take() {
    const unsigned char b = pending_.front();
    pending_.pop_front();
    return b;
  }

  bool more(int waitMs) {
    if (pending_.empty()) fill(waitMs);
    return !pending_.empty();
  }

  // Drops the rest of an escape sequence (a function or arrow key).
  void skipSequence() {
    if (!more(kSequenceWaitMs)) return;
    const unsigned char introducer = pending_.front();
    if (introducer != '[' && introducer != 'O') return;
    take();
    while (more(kSequenceWaitMs)) {
      const unsigned char b = take();
      if (b >= 0x40 && b <= 0x7E) return;
    }
  }

  // A character typed in UTF-8 from its first byte: its Latin-1 byte, or -1 when it has
  // none. A byte that does not continue the sequence is left for the next key.
  int latin1Of(unsigned char lead) {
    if (!utf8_) return lead;
    Latin1Decoder decoder;
    int c = decoder.push(lead);
    while (c == Latin1Decoder::kMore) {
      if (!more(kSequenceWaitMs) || !Latin1Decoder::continues(pending_.front())) return -1;
      c = decoder.push(take());
    }
    return c;
  }

  std::optional<TerminalView> view_;
  std::string out_;
  std::deque<unsigned char> pending_;
  bool open_ = false;
  bool grid_ = false;
  bool gone_ = false;
  bool utf8_ = true;
  int columns_ = 80, rows_ = 25;
  int signals_[16] = {};
  struct sigaction previous_[16] = {};
  int handlerCount_ = 0;
};

}  // namespace

std::unique_ptr<ConsoleDevice> makeTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace qj
