// The console operations of the contract over the cell grid, and the line editor.
#include <algorithm>

#include "device/console_device.h"
#include "console/console_grid.h"
#include "console/console_hooks.h"
#include "core/runtime_state.h"
#include "device/device.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

struct ConsoleState final : AreaState {
  static constexpr Area kArea = Area::Console;
  ~ConsoleState() override {
    if (open && hasDevices()) consoleDevice().close();
  }
  bool open = false;
  bool gridMode = false;
  ConsoleGrid grid;
};

ConsoleState& consoleState() { return runtime().area<ConsoleState>(); }

ConsoleDevice& terminal() { return consoleDevice(); }

// Every console operation needs an open console; without one the program ends as it
// would when its console window is closed.
ConsoleState& openConsole() {
  ConsoleState& state = consoleState();
  if (!state.open) endProgram(0);
  return state;
}

void closeConsole(ConsoleState& s) {
  terminal().close();
  s.open = false;
  s.gridMode = false;
  s.grid = ConsoleGrid();
}

void followTerminalSize(ConsoleState& s) {
  int columns = 0, rows = 0;
  if (terminal().sizeChanged(columns, rows)) s.grid.resize(columns, rows);
}

void present(ConsoleState& s, bool cursorShown) {
  followTerminalSize(s);
  ConsoleCursor cursor;
  cursor.column = std::clamp(s.grid.cursorColumn(), 0, s.grid.columns() - 1);
  cursor.row = std::clamp(s.grid.cursorRow(), 0, s.grid.rows() - 1);
  cursor.shown = cursorShown;
  terminal().present(s.grid.cells(), cursor);
}

// A pause, a wait for input or a wipe: the terminal shows the grid as it stands and the
// headless device may take a frame.
void pause(ConsoleState& s, bool cursorShown) {
  present(s, cursorShown);
  noteConsolePause();
}

bool printable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; }

// Grid mode: an editor at the cursor that echoes in the colours in force and never
// leaves its row.
std::string editInGrid(ConsoleState& s) {
  std::string line;
  ConsoleGrid& g = s.grid;
  for (;;) {
    pause(s, true);
    const char key = terminal().nextKey();
    if (key == '\0') continue;
    if (key == '\r') break;
    if (key == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      g.moveTo(g.cursorColumn() - 1, g.cursorRow());
      g.put(g.cursorColumn(), g.cursorRow(), ' ');
      continue;
    }
    const bool room = g.cursorColumn() >= 0 && g.cursorColumn() < g.columns() &&
                      g.cursorRow() >= 0 && g.cursorRow() < g.rows();
    if (!printable(key) || !room) continue;
    line.push_back(key);
    g.put(g.cursorColumn(), g.cursorRow(), key);
    g.moveTo(g.cursorColumn() + 1, g.cursorRow());
  }
  present(s, false);
  return line;
}

// Line mode without the terminal's own editing: the line is echoed as processed output.
std::string editAsLine(ConsoleState& s) {
  std::string line;
  ConsoleGrid& g = s.grid;
  for (;;) {
    pause(s, true);
    const char key = terminal().nextKey();
    if (key == '\0') continue;
    if (key == '\r') break;
    if (key == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      g.writeProcessed("\b");
      g.put(g.cursorColumn(), g.cursorRow(), ' ');
      continue;
    }
    if (!printable(key)) continue;
    line.push_back(key);
    g.writeProcessed(std::string(1, key));
  }
  g.writeProcessed("\r\n");
  return line;
}

}  // namespace

namespace qj {

void consoleWillPause() {
  ConsoleState& state = consoleState();
  if (state.open) pause(state, false);
}

bool consoleAnswersKey(int virtualKey, short& keyState) {
  if (!consoleState().open || virtualKey != VK_RETURN) return false;
  keyState = terminal().returnPressed() ? static_cast<short>(0x8001) : 0;
  return true;
}

}  // namespace qj

int ConsoleOpen() {
  ConsoleState& state = consoleState();
  if (state.open) return 1;
  int columns = kConsoleDefaultColumns, rows = kConsoleDefaultRows;
  if (!terminal().open(columns, rows)) return 0;
  state.open = true;
  state.gridMode = false;
  state.grid.reset(columns, rows);
  terminal().startFrom(state.grid.cells());
  return 1;
}

void ConsoleClose() { closeConsole(openConsole()); }

void ConsoleCharGrid(int gridMode) {
  ConsoleState& s = openConsole();
  s.gridMode = gridMode != 0;
  terminal().setGridMode(s.gridMode);
}

void ConsoleMoveTo(int column, int row) {
  ConsoleState& s = openConsole();
  if (s.gridMode) s.grid.moveTo(column, row);
}

void ConsoleColours(int front, int back) {
  ConsoleState& s = openConsole();
  if (front < 0 || back < 0 || front > 15 || back > 15) return;
  s.grid.setAttribute(static_cast<std::uint8_t>(front + 16 * back));
}

void ConsoleWipe() {
  ConsoleState& s = openConsole();
  if (!s.gridMode) return;
  pause(s, false);
  s.grid.wipe();
}

void ConsolePrint(const std::string& text) {
  ConsoleState& s = openConsole();
  if (s.gridMode) {
    s.grid.writeCells(text);
  } else {
    s.grid.writeProcessed(text);
    terminal().writeProcessed(text, s.grid.attribute());
  }
}

void ConsolePrintLine(const std::string& text) {
  ConsoleState& s = openConsole();
  if (!s.gridMode) {
    ConsolePrint(text + "\r\n");
    return;
  }
  // The grid does not interpret CR LF: the line break is a move to the next row.
  s.grid.writeCells(text);
  s.grid.moveTo(0, s.grid.cursorRow() + 1);
}

std::string ConsoleInputLine() {
  ConsoleState& s = openConsole();
  if (s.gridMode) return editInGrid(s);
  present(s, true);
  std::string line;
  if (terminal().readEditedLine(line, s.grid.attribute())) {
    s.grid.writeProcessed(line + "\r\n");
    return line;
  }
  return editAsLine(s);
}
