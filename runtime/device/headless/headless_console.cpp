// The headless terminal: a grid of the size the run asks for, keys typed by the script,
// and console frames handed to the headless device at every pause.
#include "device/headless/headless_console.h"

#include "device/headless/headless_device.h"

namespace qj {

namespace {

bool sameGrid(const ConsoleSnapshot& a, const ConsoleSnapshot& b) {
  return a.columns == b.columns && a.rows == b.rows && a.chars == b.chars &&
         a.attributes == b.attributes;
}

class HeadlessConsoleDevice final : public HeadlessConsole {
 public:
  HeadlessConsoleDevice(HeadlessDevice& owner, int columns, int rows)
      : owner_(owner), columns_(columns), rows_(rows) {}

  bool open(int& columns, int& rows) override {
    if (!owner_.options().hasConsole) return false;
    columns = columns_;
    rows = rows_;
    opened_ = true;
    return true;
  }

  void close() override {
    opened_ = false;
    presented_ = nullptr;
  }
  void startFrom(const ConsoleSnapshot& blank) override { lastFrame_ = blank; }
  void setGridMode(bool) override {}
  void writeProcessed(const std::string&, std::uint8_t) override {}
  void present(const ConsoleSnapshot& grid, const ConsoleCursor&) override { presented_ = &grid; }
  bool sizeChanged(int&, int&) override { return false; }

  // The grid of the present that came just before the pause, when it differs from the
  // last frame: the recorder counts distinct pictures, not pauses.
  const ConsoleSnapshot* changedFrame() override {
    if (!opened_ || !presented_ || sameGrid(*presented_, lastFrame_)) return nullptr;
    lastFrame_ = *presented_;
    return &lastFrame_;
  }

  bool returnPressed() override {
    bool pressed = owner_.virtualKeyDown(13);
    for (std::deque<char>& typed = owner_.typedText(); !typed.empty(); typed.pop_front())
      if (typed.front() == '\r') pressed = true;
    return pressed;
  }

  char nextKey() override {
    std::deque<char>& typed = owner_.typedText();
    while (typed.empty()) {
      // A program waiting for a key the script never gives is stopped.
      if (!owner_.advanceScript()) endProgram(0, true);
    }
    const char key = typed.front();
    typed.pop_front();
    return key == '\0' ? ' ' : key;
  }

  bool readEditedLine(std::string&, std::uint8_t) override { return false; }

 private:
  HeadlessDevice& owner_;
  int columns_;
  int rows_;
  bool opened_ = false;
  const ConsoleSnapshot* presented_ = nullptr;  // valid until the grid changes
  ConsoleSnapshot lastFrame_;
};

}  // namespace

std::unique_ptr<HeadlessConsole> makeHeadlessConsole(HeadlessDevice& owner, int columns, int rows) {
  return std::make_unique<HeadlessConsoleDevice>(owner, columns, rows);
}

}  // namespace qj
