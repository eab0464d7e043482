// The headless terminal: a grid of the size the run asks for, keys typed by the script,
// and console frames handed to the headless device at every pause.
#include "console/console_device.h"
#include "console/console_hooks.h"
#include "device/headless_device.h"

namespace qj {

namespace {

class HeadlessConsole final : public ConsoleDevice {
 public:
  HeadlessConsole(HeadlessDevice& owner, int columns, int rows)
      : owner_(owner), columns_(columns), rows_(rows) {}

  bool open(int& columns, int& rows) override {
    if (!owner_.options().hasConsole) return false;
    columns = columns_;
    rows = rows_;
    owner_.consoleSnapshot = [] { return consoleSnapshotIfChanged(); };
    return true;
  }

  void close() override { owner_.consoleSnapshot = nullptr; }
  void setGridMode(bool) override {}
  void writeProcessed(const std::string&, std::uint8_t) override {}
  void present(const ConsoleSnapshot&, const ConsoleCursor&) override {}
  bool sizeChanged(int&, int&) override { return false; }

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
};

}  // namespace

std::unique_ptr<ConsoleDevice> makeHeadlessConsole(Device& owner, int columns, int rows) {
  return std::make_unique<HeadlessConsole>(static_cast<HeadlessDevice&>(owner), columns, rows);
}

}  // namespace qj
