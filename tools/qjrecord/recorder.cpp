#include "recorder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "device/headless/headless_device.h"
#include "device/headless/script.h"
#include "frame_files.h"
#include "frame_stats.h"
#include "options.h"

namespace qjrecord {

namespace {

constexpr int kBadArguments = 2;
constexpr int kWriteFailed = 1;
constexpr std::uint64_t kQuietLimitMicros = 600'000'000;  // ten minutes

// Writes every K-th frame as it comes and keeps a copy of the others, so that the last
// frame can be written when the run is over.
class FrameWriter {
 public:
  FrameWriter(std::string dir, int every) : dir_(std::move(dir)), every_(every) {}

  void take(const qj::Frame& frame) {
    last_ = frame.number;
    if (frame.number % every_ == 0) {
      // Nothing more could be kept: stop the program.
      if (!write(frame.number, frame.pixels, frame.console)) qj::endProgram(0, true);
      return;
    }
    kept_ = frame.number;
    keptKind_ = frame.pixels ? Kept::Picture : frame.console ? Kept::Grid : Kept::Nothing;
    if (frame.pixels) keptPixels_ = *frame.pixels;
    if (frame.console) keptGrid_ = *frame.console;
  }

  // A frame with nothing to show (a full screen in the background) writes no file.
  void finish() {
    if (last_ > 0 && written_ != last_ && kept_ == last_)
      write(kept_, keptKind_ == Kept::Picture ? &keptPixels_ : nullptr,
            keptKind_ == Kept::Grid ? &keptGrid_ : nullptr);
  }

  const std::string& error() const { return error_; }

 private:
  bool write(int number, const qj::Surface* pixels, const qj::ConsoleSnapshot* grid) {
    if (!error_.empty()) return false;
    const std::string base = frameFileBase(dir_, number);
    bool ok = true;
    if (pixels)
      ok = writePng(base + ".png", *pixels, error_);
    else if (grid)
      ok = writeConsoleFrame(base, *grid, error_);
    written_ = number;
    return ok;
  }

  std::string dir_;
  int every_;
  int last_ = 0, written_ = 0, kept_ = 0;
  enum class Kept { Nothing, Picture, Grid };
  Kept keptKind_ = Kept::Nothing;
  qj::Surface keptPixels_;
  qj::ConsoleSnapshot keptGrid_;
  std::string error_;
};

bool readFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  content = all.str();
  return true;
}

}  // namespace

std::string messageLine(const std::string& titleTextFlags) {
  std::string line = "message ";
  for (char c : titleTextFlags) {
    if (c == '\r')
      line += "\\r";
    else if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

int runRecorder(const std::vector<std::string>& args, const std::vector<RegisteredProgram>& programs,
                std::ostream& out, std::ostream& err) {
  RecorderOptions options;
  std::string error;
  if (!parseOptions(args, options, error)) {
    err << "qjrecord: " << error << "\n" << kUsage;
    return kBadArguments;
  }
  if (options.action == RecorderOptions::Action::Help) {
    out << kUsage;
    return 0;
  }
  if (options.action == RecorderOptions::Action::List) {
    for (const RegisteredProgram& p : programs) out << p.name << "\n";
    return 0;
  }

  const RegisteredProgram* program = nullptr;
  for (const RegisteredProgram& p : programs)
    if (options.program == p.name) program = &p;
  if (!program) {
    err << "qjrecord: unknown program \"" << options.program << "\"; known programs:";
    for (const RegisteredProgram& p : programs) err << " " << p.name;
    err << "\n";
    return kBadArguments;
  }

  qj::HeadlessOptions headless;
  if (!options.inputFile.empty()) {
    std::string script;
    if (!readFile(options.inputFile, script)) {
      err << "qjrecord: cannot read the script \"" << options.inputFile << "\"\n";
      return kBadArguments;
    }
    if (!qj::parseScript(script, headless.script, error)) {
      err << "qjrecord: " << options.inputFile << ": " << error << "\n";
      return kBadArguments;
    }
  }
  if (!options.outDir.empty()) {
    std::error_code failure;
    std::filesystem::create_directories(options.outDir, failure);
    if (failure || !std::filesystem::is_directory(options.outDir)) {
      err << "qjrecord: cannot make the output directory \"" << options.outDir << "\""
          << (failure ? ": " + failure.message() : "") << "\n";
      return kBadArguments;
    }
  }

  headless.seed = options.seed;
  headless.desktop = qj::DesktopMode{options.desktopWidth, options.desktopHeight,
                                     options.desktopDepth, 60};
  headless.consoleColumns = options.consoleColumns;
  headless.consoleRows = options.consoleRows;
  headless.maxFrames = options.frames;
  // A program that shows nothing new for this long of its own time never will.
  headless.maxQuietMicros = kQuietLimitMicros;
  std::optional<FrameWriter> writer;
  if (!options.outDir.empty()) {
    writer.emplace(options.outDir, options.every);
    headless.onFrame = [&writer](const qj::Frame& frame) { writer->take(frame); };
  }

  qj::HeadlessResult result = qj::runHeadless(program->entry, std::move(headless));
  if (writer) writer->finish();

  for (const std::string& message : result.messages) out << messageLine(message) << "\n";
  const FrameStats stats = frameStats(result.frameMicros);
  out << "frames=" << result.frames << " median_us=" << stats.medianMicros
      << " p99_us=" << stats.p99Micros << " exit="
      << (result.stopped ? std::string("stopped") : std::to_string(result.exitCode)) << "\n";
  out.flush();
  if (writer && !writer->error().empty()) {
    err << "qjrecord: cannot write a frame: " << writer->error() << "\n";
    return kWriteFailed;
  }
  return 0;
}

}  // namespace qjrecord
