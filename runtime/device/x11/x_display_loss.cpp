#include "device/x11/x_display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace qj {

namespace {

// Xlib calls the handler with no context of ours: the farewell is the process's.
void (*farewellOnLoss)(void*) = nullptr;
void* farewellContext = nullptr;

// Must not return: Xlib would exit(1) after it. Nothing that touches the connection may
// run, so no destructor or exit handler does.
int endOnLostConnection(Display*) {
  if (farewellOnLoss) farewellOnLoss(farewellContext);
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

void endQuietlyOnDisplayLoss() { XSetIOErrorHandler(endOnLostConnection); }

void setDisplayLossFarewell(void (*farewell)(void* context), void* context) {
  farewellOnLoss = farewell;
  farewellContext = context;
}

}  // namespace qj
