// The console in the page's terminal: the same terminal view that writes to real
// terminals, its bytes handed to the page; keys typed into the page's terminal come back.
#include <cstdlib>
#include <optional>
#include <string>

#include "device/device.h"
#include "device/terminal/terminal_view.h"
#include "device/web/web_device.h"
#include "device/web/web_page.h"

namespace qj {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

class WebConsole final : public ConsoleDevice {
 public:
  bool open(int& columns, int& rows) override {
    columns = kColumns;
    rows = kRows;
    qj_page_open_terminal(kColumns, kRows);
    pageTerminalBytes().clear();
    view().invalidate();
    return true;
  }

  void close() override {
    std::string out;
    view().resetColours(out);
    out += "\x1b[?7h\x1b[?25h";
    send(out);
    qj_page_close_terminal();
  }

  // What the terminal shows is unknown at first: the first present sends the whole grid.
  void startFrom(const ConsoleSnapshot&) override {}

  void setGridMode(bool grid) override {
    grid_ = grid;
    view().invalidate();
    // The grid is never wrapped; line mode wraps as a console does.
    send(grid ? "\x1b[?7l" : "\x1b[?7h");
  }

  void writeProcessed(const std::string& text, std::uint8_t attribute) override {
    std::string out;
    view().writeProcessed(text, attribute, out);
    send(out);
    takeTurn();
  }

  void present(const ConsoleSnapshot& grid, const ConsoleCursor& cursor) override {
    if (grid_) {
      std::string out;
      view().render(grid, cursor, out);
      send(out);
    }
    takeTurn();
  }

  bool sizeChanged(int&, int&) override { return false; }

  bool returnPressed() override {
    endOnInterrupt();
    bool pressed = false;
    for (std::deque<char>& bytes = pageTerminalBytes(); !bytes.empty(); bytes.pop_front())
      if (bytes.front() == '\r' || bytes.front() == '\n') pressed = true;
    return pressed;
  }

  char nextKey() override {
    std::deque<char>& bytes = pageTerminalBytes();
    for (;;) {
      while (bytes.empty()) qj_page_wait_for_terminal_input();
      endOnInterrupt();
      const char c = bytes.front();
      bytes.pop_front();
      if (c == '\x1b') {  // an arrow or function key: its sequence is dropped
        skipSequence(bytes);
        continue;
      }
      if (c == '\n') return '\r';
      if (c == '\x7f' || c == '\b') return '\b';
      return c;
    }
  }

  bool readEditedLine(std::string&, std::uint8_t) override { return false; }

 private:
  // Ctrl+C typed into the page's terminal ends the program, as the signal does on a real one.
  static void endOnInterrupt() {
    for (char c : pageTerminalBytes())
      if (c == '\x03') endProgram(0);
  }

  static void takeTurn() {
    keepPageAlive();
    endOnInterrupt();
  }

  static void skipSequence(std::deque<char>& bytes) {
    if (bytes.empty() || (bytes.front() != '[' && bytes.front() != 'O')) return;
    bytes.pop_front();
    while (!bytes.empty()) {
      const char c = bytes.front();
      bytes.pop_front();
      if (c >= 0x40 && c <= 0x7e) return;
    }
  }

  void send(const std::string& bytes) {
    if (!bytes.empty()) qj_page_terminal_write(bytes.data(), static_cast<int>(bytes.size()));
  }

  // Made when the console is first used: a program without one (most draw on a screen)
  // does not work out the terminal's strings as it starts.
  TerminalView& view() {
    if (!view_) view_.emplace(*TerminalCaps::load(nullptr));
    return *view_;
  }
  std::optional<TerminalView> view_;
  bool grid_ = false;
};

class WebDialogs final : public DialogDevice {
 public:
  std::string chooseOpenFile(const std::string& title, const std::string&, const std::string& pattern,
                             int) override {
    char* chosen = qj_page_choose_file(title.c_str(), pattern.c_str());
    std::string path = chosen ? chosen : "";
    std::free(chosen);
    return path;
  }

  int showMessageBox(const std::string& title, const std::string& text, int flags) override {
    qj_page_message_box(title.c_str(), text.c_str(), flags);
    return 1;
  }
};

}  // namespace

std::unique_ptr<ConsoleDevice> makeWebConsole() { return std::make_unique<WebConsole>(); }
std::unique_ptr<DialogDevice> makeWebDialogs() { return std::make_unique<WebDialogs>(); }

}  // namespace qj
