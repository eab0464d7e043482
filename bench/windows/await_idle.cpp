// A window that only waits: AwaitWindowEvent until the close request, nothing drawn. The
// windows benchmark measures its CPU time while it waits.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

namespace {

int awaitIdleMain() {
  if (!OpenAppWindow(0, 0, 0, 320, 240, "await idle")) return 0;
  while (AwaitWindowEvent() != CloseRequested) {
  }
  return 0;
}

}  // namespace

int main() { return qj::runProgram("await_idle", awaitIdleMain); }
