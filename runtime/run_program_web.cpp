// Running a deliverable's main routine in a web page. Normally on the page's device, in
// real time. With ?clock=virtual the page instead runs it as the recorder does: on the
// headless device, with its virtual clock, the script from ?script= and the desktop from
// ?desktop=, showing every frame it records, so that a page and a recording of the same
// seed and script show the same pixels.
#include <string>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "run_on_real_device.h"
#include "device/web/web_device.h"
#include "quickjolt/program.h"

namespace qj {

namespace {

int runAsRecorded(ProgramEntry entry, const VirtualRun& run) {
  HeadlessOptions options;
  if (run.seed) options.seed = *run.seed;
  options.desktop = run.desktop;
  options.maxFrames = run.maxFrames;
  options.keepFrameMicros = false;
  std::string error;
  if (!parseScript(run.script, options.script, error)) {
    pageSays("bad script: " + error);
    pageEnded(2);
    return 2;
  }
  options.onFrame = [](const Frame& frame) {
    if (frame.pixels) showRecordedFrame(frame.number, *frame.pixels);
  };
  const HeadlessResult result = runHeadless(entry, std::move(options));
  pageEnded(result.exitCode);
  return result.exitCode;
}

}  // namespace

int runProgram(const char*, ProgramEntry entry) {
  if (const std::optional<VirtualRun> run = virtualRunOfPage()) return runAsRecorded(entry, *run);
  return runOnRealDevice(entry);
}

}  // namespace qj
