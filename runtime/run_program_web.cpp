// Running a deliverable's main routine in a web page. Normally on the page's device, in
// real time. With ?clock=virtual the page instead runs it as the recorder does: on the
// headless device, with its virtual clock, the script from ?script= and the desktop from
// ?desktop=, showing every frame it records, so that a page and a recording of the same
// seed and script show the same pixels. A bad option, like a bad argument to the
// recorder, ends the page with 2 before the program starts.
#include <exception>
#include <new>
#include <string>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "device/web/page_options.h"
#include "run_on_real_device.h"
#include "device/web/web_device.h"
#include "device/web/web_page.h"
#include "quickjolt/program.h"

namespace qj {

namespace {

constexpr int kBadOption = 2;

int failed(const std::string& why, int code) {
  pageFailed(why);
  pageEnded(code);
  return code;
}

int runAsRecorded(ProgramEntry entry, const PageOptions& page) {
  HeadlessOptions options;
  if (page.seed) options.seed = *page.seed;
  options.desktop = page.virtualRun->desktop;
  options.maxFrames = page.virtualRun->maxFrames;
  options.keepFrameMicros = false;
  std::string error;
  if (!parseScript(page.virtualRun->script, options.script, error))
    return failed("bad script: " + error, kBadOption);
  options.onFrame = [](const Frame& frame) {
    if (frame.pixels) showRecordedFrame(frame.number, *frame.pixels);
  };
  const HeadlessResult result = runHeadless(entry, std::move(options));
  pageEnded(result.exitCode);
  return result.exitCode;
}

}  // namespace

int runProgram(const char*, ProgramEntry entry) {
  PageOptions options;
  std::string error;
  if (!readPageOptions(options, error)) return failed(error, kBadOption);
  qj_page_capture_at(options.captureAt);
  // What the program could not survive (memory the page cannot give) is said on the page,
  // which would otherwise only stop.
  try {
    if (options.virtualRun) return runAsRecorded(entry, options);
    return runOnRealDevice(entry);
  } catch (const std::bad_alloc&) {
    return failed("the page ran out of memory", 1);
  } catch (const std::exception& e) {
    return failed(std::string("the program stopped: ") + e.what(), 1);
  }
}

}  // namespace qj
