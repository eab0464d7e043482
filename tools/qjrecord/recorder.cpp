/*
 * Turns a command line into one headless run and a report. runRecorder first parses the options
 * and settles what may be refused (program, script, desktop picture, output directory, animation
 * file), then hands the device a callback that feeds each frame to the timing figures, the
 * FrameWriter and the progress line. After the run these are closed in a fixed order: progress,
 * last frame, animation, then the printed lines. The FrameWriter holds plain pointers to the
 * directory and animation objects, which live in runRecorder, and keeps its first error for the
 * report at the end.
 */
#include "recorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "core/quoted_names.h"
#include "device/headless/headless_device.h"
#include "device/headless/script.h"
#include "animation.h"
#include "console_picture.h"
#include "desktop_picture.h"
#include "frame_files.h"
#include "frame_stats.h"
#include "options.h"
#include "progress.h"
#include "qjrecord_help.h"
#include "quickjolt_version.h"
#include "temporary_files.h"

namespace qjrecord {

namespace {

constexpr int kBadArguments = 2;
constexpr int kWriteFailed = 1;
constexpr std::uint64_t kQuietLimitMicros = 600'000'000;  // ten minutes

// Takes every K-th frame as it comes into the frame files and the animation, and keeps a
// copy of the others, so that the last frame can be taken when the run is over.
class FrameWriter {
 public:
  // Either pointer may be null, which leaves that output out; the objects are not owned and must
  // outlive the writer. `every` is used as a divisor, so it must not be 0.
  FrameWriter(FrameDirectory* dir, AnimationFile* animation, int every)
      : dir_(dir), animation_(animation), every_(every) {}

  void take(const qj::Frame& frame) {
    last_ = frame.number;
    if (frame.number % every_ == 0) {
      // Nothing more could be kept: stop the program.
      if (!write(frame.number, frame.pixels, frame.console, frame.virtualMicros)) qj::endProgram(0, true);
      return;
    }
    // The contents are copied because finish uses them after this call. With --every 2 and five
    // frames, 2 and 4 are written above and 5 is waiting here when the run ends.
    kept_ = frame.number;
    keptMicros_ = frame.virtualMicros;
    // Recorded apart because keptPixels_ and keptGrid_ may still hold an older frame when this one
    // shows nothing.
    keptKind_ = frame.pixels ? Kept::Picture : frame.console ? Kept::Grid : Kept::Nothing;
    if (frame.pixels) keptPixels_ = *frame.pixels;
    if (frame.console) keptGrid_ = *frame.console;
  }

  // A frame with nothing to show (a full screen in the background) is taken by neither.
  void finish() {
    // Writes the last frame unless take already did: three frames at --every 10 leave last_ and
    // kept_ at 3 and written_ at 0, while at --every 1 written_ is 3 as well.
    if (last_ > 0 && written_ != last_ && kept_ == last_)
      write(kept_, keptKind_ == Kept::Picture ? &keptPixels_ : nullptr,
            keptKind_ == Kept::Grid ? &keptGrid_ : nullptr, keptMicros_);
  }

  const std::string& error() const { return error_; }

 private:
  bool write(int number, const qj::Surface* pixels, const qj::ConsoleSnapshot* grid,
             std::uint64_t virtualMicros) {
    // The first error sticks: later calls write nothing and leave its text in place.
    if (!error_.empty()) return false;
    bool ok = true;
    if (dir_ && pixels)
      ok = dir_->writePng(number, *pixels, error_);
    else if (dir_ && grid)
      ok = dir_->writeConsoleFrame(number, *grid, error_);
    // The directory takes a grid as characters, but the animation needs pixels, so the grid is
    // drawn for it.
    if (ok && animation_ && grid) drawConsolePicture(*grid, gridPicture_);
    if (ok && animation_ && (pixels || grid))
      ok = animation_->add(pixels ? *pixels : gridPicture_, virtualMicros, error_);
    written_ = number;
    return ok;
  }

  FrameDirectory* dir_;
  AnimationFile* animation_;
  int every_;
  int last_ = 0, written_ = 0, kept_ = 0;
  std::uint64_t keptMicros_ = 0;
  enum class Kept { Nothing, Picture, Grid };
  Kept keptKind_ = Kept::Nothing;
  qj::Surface keptPixels_;
  qj::ConsoleSnapshot keptGrid_;
  qj::Surface gridPicture_;
  std::string error_;
};

// Reads and parses the script; only a readable regular file is taken (not a directory,
// a device such as /dev/zero, or a pipe that might never end).
bool readScript(const std::string& path, std::vector<qj::ScriptEvent>& events, std::string& error) {
  // Checked before opening, since opening a FIFO for reading would wait for a writer. stat follows
  // links, so a link to a regular file is accepted.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = "cannot read the script " + qj::quotedName(path, '"') + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot read the script " + qj::quotedName(path, '"') + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + qj::quotedName(path, '"') + ": " + std::strerror(errno);
    return false;
  }
  if (!qj::parseScript(in, events, error)) {
    error = qj::printableName(path) + ": " + error;
    return false;
  }
  return true;
}

// Standard output that cannot take what was written (closed, a full disk, /dev/full)
// is an error of its own: the run's figures would be lost.
int finishOutput(std::ostream& out, std::ostream& err, int code) {
  // Buffered text may fail to reach its target only now, so the stream's state is read after the
  // flush.
  out.flush();
  if (out) return code;
  err << "qjrecord: cannot write the standard output\n";
  return kBadArguments;
}

}  // namespace

int runRecorder(const std::vector<std::string>& args, const std::vector<RegisteredProgram>& programs,
                std::ostream& out, std::ostream& err, bool errIsTerminal) {
  RecorderOptions options;
  std::string error;
  if (!parseOptions(args, options, error)) {
    err << "qjrecord: " << error << "\nTry \"qjrecord --help\".\n";
    return kBadArguments;
  }
  if (options.action == RecorderOptions::Action::Help) {
    out << kHelpText;
    return finishOutput(out, err, 0);
  }
  if (options.action == RecorderOptions::Action::Version) {
    out << "qjrecord " << kQuickjoltVersion << "\n";
    return finishOutput(out, err, 0);
  }
  if (options.action == RecorderOptions::Action::List) {
    for (const RegisteredProgram& p : programs) out << p.name << "\n";
    return finishOutput(out, err, 0);
  }
  if (options.action == RecorderOptions::Action::ListFailures) {
    for (std::string_view name : qj::kFailingOperationNames) out << name << "\n";
    return finishOutput(out, err, 0);
  }

  const RegisteredProgram* program = nullptr;
  // The loop does not stop at a match, so of two programs with one name the later is taken.
  for (const RegisteredProgram& p : programs)
    if (options.program == p.name) program = &p;
  if (!program) {
    err << "qjrecord: unknown program " << qj::quotedName(options.program, '"') << "; known programs:";
    for (const RegisteredProgram& p : programs) err << " " << p.name;
    err << "\n";
    return kBadArguments;
  }

  qj::HeadlessOptions headless;
  if (!options.inputFile.empty() && !readScript(options.inputFile, headless.script, error)) {
    err << "qjrecord: " << error << "\n";
    return kBadArguments;
  }
  headless.desktop = qj::DesktopMode{options.desktopWidth, options.desktopHeight,
                                     options.desktopDepth, 60};
  if (!options.desktopPicture.empty()) {
    if (!readDesktopPicture(options.desktopPicture, headless.desktopPicture, error)) {
      err << "qjrecord: " << error << "\n";
      return kBadArguments;
    }
    // The picture's size overrides the --desktop width and height while the depth stays:
    // 640x480x16 with a 5 x 3 picture gives a 5 x 3 desktop of depth 16.
    headless.desktop.width = headless.desktopPicture.width;
    headless.desktop.height = headless.desktopPicture.height;
  }
  // From here on the recorder makes temporary files; a signal must not leave them.
  removeTemporariesOnSignals();
  FrameDirectory frameDir;
  if (!options.outDir.empty() && !frameDir.open(options.outDir, error)) {
    err << "qjrecord: " << error << "\n";
    return kBadArguments;
  }
  AnimationFile animation;
  if (!options.animation.empty() && !animation.open(options.animation, error)) {
    err << "qjrecord: " << error << "\n";
    return kBadArguments;
  }
  // Stays empty when nothing is to be written, which spares copying frames. It is declared after
  // the two objects it points to, so it is destroyed before them.
  std::optional<FrameWriter> writer;
  if (!options.outDir.empty() || !options.animation.empty())
    writer.emplace(options.outDir.empty() ? nullptr : &frameDir,
                   options.animation.empty() ? nullptr : &animation, options.every);
  std::optional<Progress> progress;
  if (errIsTerminal) progress.emplace(err, options.program, options.frames);

  headless.seed = options.seed;
  headless.consoleColumns = options.consoleColumns;
  headless.consoleRows = options.consoleRows;
  headless.maxFrames = options.frames;
  headless.hasDisplay = !options.noDisplay;
  headless.failingOperations = options.failing;
  headless.startTick = options.tick;
  // A program that shows nothing new for this long of its own time never will.
  headless.maxQuietMicros = kQuietLimitMicros;
  headless.keepFrameMicros = false;
  FrameTimes times;
  // Captured by reference: the three must stay alive until runHeadless returns, and the code below
  // reads what the callback left in them.
  headless.onFrame = [&writer, &times, &progress](const qj::Frame& frame) {
    times.add(frame.realMicros);
    if (writer) writer->take(frame);
    if (progress) progress->frameShown(frame.number);
  };

  qj::HeadlessResult result = qj::runHeadless(program->entry, std::move(headless));
  // The progress line is wiped before anything is printed, and the writer finishes before the
  // animation, because the last frame may still have to be added to it.
  if (progress) progress->finish();
  if (writer) writer->finish();
  std::string animationError;
  if (!options.animation.empty() && (!writer || writer->error().empty()))
    animation.finish(animationError);

  for (const std::string& line : result.output) out << line << "\n";
  const FrameStats stats = times.stats();
  out << "frames=" << result.frames << " median_us=" << stats.medianMicros
      << " p99_us=" << stats.p99Micros << " exit="
      << (result.stopped ? std::string("stopped") : std::to_string(result.exitCode)) << "\n";
  // Lost output outranks a failed frame: its code 2 is returned before the two checks for code 1.
  const int code = finishOutput(out, err, 0);
  if (code != 0) return code;
  if (writer && !writer->error().empty()) {
    err << "qjrecord: cannot write a frame: " << writer->error() << "\n";
    return kWriteFailed;
  }
  if (!animationError.empty()) {
    err << "qjrecord: cannot write the animation: " << animationError << "\n";
    return kWriteFailed;
  }
  return 0;
}

}  // namespace qjrecord
