// The recorder's and the tests' hooks into a run: the role only the headless device
// plays. Without it (every real backend) a run has none of them: no operation is told to
// fail, screen rows have no padding, and pauses and background presents record nothing.
#pragma once

#include "device/failing_operation.h"

namespace qj {

class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // True when `operation` is to fail in this run.
  virtual bool failsOperation(FailingOperation operation) = 0;
  // Extra bytes at the end of every row of a new screen's back buffer (tests of the
  // pitch rule pad them; real screens do not).
  virtual int screenRowPadding() = 0;
  // A present of full screen `id` while it is in the background: nothing is shown, and
  // the headless device still counts it as a frame.
  virtual void presentHidden(int id) = 0;
  // A console program reached a pause (Sleep, a wait for input) or is about to wipe its
  // grid; the headless device records a frame.
  virtual void consolePause() = 0;
};

}  // namespace qj
