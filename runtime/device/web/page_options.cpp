// The page's options are the recorder's: each is read by the recorder's own option parser,
// as the command-line option it stands for, so a page takes exactly what qjrecord takes.
#include "device/web/page_options.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "device/web/web_page.h"
#include "qjrecord/options.h"

namespace qj {

namespace {

std::optional<std::string> pageParameter(const char* name) {
  char* value = qj_page_parameter(name);
  if (!value) return std::nullopt;
  std::string text = value;
  std::free(value);
  return text;
}

// `value` read as qjrecord's `recorderOption` would be; a mistake is then said in the
// words of the page's option.
bool readAsRecorderOption(const std::string& parameter, const std::string& recorderOption,
                          const std::string& value, qjrecord::RecorderOptions& read,
                          std::string& error) {
  if (qjrecord::parseOptions({"page", recorderOption, value}, read, error)) return true;
  if (error.starts_with(recorderOption)) error.replace(0, recorderOption.size(), "?" + parameter + "=");
  return false;
}

}  // namespace

bool readPageOptions(PageOptions& options, std::string& error) {
  options = PageOptions();
  qjrecord::RecorderOptions read;
  if (const std::optional<std::string> seed = pageParameter("seed")) {
    if (!readAsRecorderOption("seed", "--seed", *seed, read, error)) return false;
    options.seed = read.seed;
  }
  // The frame a page keeps is numbered as the recorder counts frames.
  if (const std::optional<std::string> capture = pageParameter("capture")) {
    if (!readAsRecorderOption("capture", "--frames", *capture, read, error)) return false;
    options.captureAt = read.frames;
  }

  const std::optional<std::string> clock = pageParameter("clock");
  if (clock && *clock != "virtual") {
    error = "?clock= takes virtual, not \"" + *clock + "\"";
    return false;
  }
  const std::optional<std::string> frames = pageParameter("frames");
  const std::optional<std::string> desktop = pageParameter("desktop");
  const std::optional<std::string> script = pageParameter("script");
  if (!clock) {
    for (const auto& [name, given] : {std::pair{"frames", &frames}, std::pair{"desktop", &desktop},
                                      std::pair{"script", &script}}) {
      if (!*given) continue;
      error = std::string("?") + name + "= is for a run as the recorder makes it (with ?clock=virtual)";
      return false;
    }
    return true;
  }

  VirtualRun run;
  if (frames) {
    if (!readAsRecorderOption("frames", "--frames", *frames, read, error)) return false;
    run.maxFrames = read.frames;
  }
  if (desktop) {
    if (!readAsRecorderOption("desktop", "--desktop", *desktop, read, error)) return false;
    if (std::int64_t(read.desktopWidth) * read.desktopHeight > kPageDesktopMostPixels) {
      error = "?desktop=" + *desktop + " is more than the page can hold (at most 8192 x 8192 pixels in all)";
      return false;
    }
    run.desktop = DesktopMode{read.desktopWidth, read.desktopHeight, read.desktopDepth, 60};
  }
  if (script) run.script = *script;
  options.virtualRun = std::move(run);
  return true;
}

}  // namespace qj
