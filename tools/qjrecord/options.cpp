#include "options.h"

#include <cctype>

#include "core/quoted_names.h"

namespace qjrecord {

const char* const kUsage =
    "Usage: qjrecord PROGRAM [--frames N] [--every K] [--out DIR] [--animate FILE]\n"
    "                [--input FILE] [--seed S] [--desktop WxHxD] [--console CxR]\n"
    "                [--no-display] [--fail OP[,OP...]] [--desktop-picture FILE.png] [--tick MS]\n"
    "       qjrecord --list    (the programs it can record)\n"
    "       qjrecord --list-failures  (the operations --fail takes, one a line)\n"
    "       qjrecord --help    (what all of it means)\n"
    "       qjrecord --version\n";

namespace {

// "A, B, C" broken into lines of the help's second column.
std::string operationNames() {
  std::string text = "                 ";
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < qj::kFailingOperationNames.size(); ++i) {
    const std::string name = std::string(qj::kFailingOperationNames[i]) +
                             (i + 1 < qj::kFailingOperationNames.size() ? ", " : "\n");
    if (text.size() - lineStart + name.size() > 87) {
      text.pop_back();  // the blank after the comma
      text += "\n                 ";
      lineStart = text.size() - 17;
    }
    text += name;
  }
  return text;
}

const char* const kHelpBeforeOperations =
    "\n"
    "Runs PROGRAM in-process under the headless device: a virtual clock, input from a\n"
    "script, every frame captured.\n"
    "\n"
    "  --frames N     stop after N frames (default 1; at most 100000000)\n"
    "  --every K      with --out or --animate, take every K-th frame and the last one\n"
    "                 (default 1)\n"
    "  --out DIR      write the frames into DIR (made if missing; checked before the run).\n"
    "                 The frame files of an earlier run there (frame-NNNNN.png, .txt and\n"
    "                 .attr, nothing else) are removed first, so that DIR ends up holding\n"
    "                 this run's frames alone\n"
    "  --animate FILE write the frames as one animated WebP into FILE, each shown for the\n"
    "                 program's own time until the next (16 ms at least), looping; scaled\n"
    "                 down by the smallest whole factor that fits 640 x 480 (each pixel\n"
    "                 the mean of its block; console grids drawn in the console palette);\n"
    "                 checked before the run\n"
    "  --input FILE   play the input script FILE (a readable regular file; lines of at\n"
    "                 most 4096 bytes)\n"
    "  --seed S       the random seed, 0..4294967295 (default 1)\n"
    "  --desktop WxHxD  the desktop: sides 1..16384, depth 16, 24 or 32 (default 1920x1080x32)\n"
    "  --console CxR  the terminal's columns and rows, 1..1000 each (default 80x25)\n"
    "  --no-display   there is no display: screens and windows fail to open\n"
    "  --fail OP,...  the named operations fail:\n";

const char* const kHelpAfterOperations =
    "  --desktop-picture FILE.png  what a desktop capture reads; its size replaces the W\n"
    "                 and H of --desktop. Without it the desktop shows a fixed pattern:\n"
    "                 pixel (x, y) has red x mod 256, green y mod 256, blue (x + y) mod 256\n"
    "  --tick MS      the tick count (GetTickCount) at the start, 0..4294967295 (default\n"
    "                 10000; near 4294967295 to try the wrap-around)\n"
    "Each option may be given once.\n"
    "\n"
    "Input script: one event a line, \"FRAME EVENT\", in effect when the program's frame\n"
    "FRAME begins; blank lines and lines starting with # are skipped.\n"
    "  FRAME down KEY | up KEY   a key goes down or up\n"
    "  FRAME tap KEY             pressed as the frame begins, released before the next;\n"
    "                            its character is typed on release\n"
    "  FRAME type TEXT | line TEXT   characters typed (line: then Return)\n"
    "  FRAME mouse X Y           the pointer moves to client pixel (X, Y)\n"
    "  FRAME focus off | focus on    the program's screen or window loses or regains the focus\n"
    "  FRAME close               the window's close button\n"
    "  FRAME choose PATH | cancel    the answer to the next file dialog\n"
    "  KEY: Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right, F1..F12, a..z, 0..9\n"
    "\n"
    "Frames: one at each present of the screen, each blit onto a full screen's front\n"
    "surface, and each repaint of a window's client area; the picture is what the user\n"
    "sees (the screen at its own resolution, or the client area), written as\n"
    "DIR/frame-NNNNN.png (8-bit RGB). A console program's frame is a grid that differs\n"
    "from the previous one, taken when the program pauses: --frames, --every and the\n"
    "script's FRAME count distinct grids, not turns of the program's loop. A grid is\n"
    "written as frame-NNNNN.txt (one line per row, one byte per cell) and\n"
    "frame-NNNNN.attr (two hex digits per cell: front + 16 * back colour).\n"
    "\n"
    "Virtual clock: Sleep(n) advances it n ms (Sleep(0) 1 ms); a present that waits for\n"
    "the retrace advances it to the next 1/60 s; a paced present to its due time; a\n"
    "repaint while the clock stood still to the next 1/60 s; a busy loop reading the\n"
    "clock sees 1 ms pass every 1000 reads. A program that shows nothing new for ten\n"
    "minutes of its time is stopped.\n"
    "\n"
    "Output, one line each, in order:\n"
    "  message TITLE | TEXT | FLAGS   a message box (answered with OK)\n"
    "  caption WINDOW | TEXT          a window's caption changed\n"
    "  cursor shown | cursor hidden   the pointer's visibility changed\n"
    "  frames=N median_us=M p99_us=P exit=CODE|stopped   at the end: frames shown, the real\n"
    "      time per frame (median and 99th percentile, to 1 us below 1 ms and to 1/64 of\n"
    "      the value above), the program's exit code or \"stopped\" by the recorder\n"
    "Carriage returns, line feeds and tabs in the texts are written as \\r, \\n and \\t,\n"
    "other control characters as \\xHH. A file name or argument with control\n"
    "characters is printed as the shell's $'...' (\\n, \\t, \\e, \\xHH).\n"
    "A run that takes longer than a second shows its progress on standard error when\n"
    "that is a terminal (and never otherwise).\n"
    "\n"
    "Files: each frame file and the animation is written under a temporary name\n"
    "(.NAME.part) beside it and renamed when complete, so a full disk leaves no\n"
    "truncated frame, and a console frame has both of its files or neither. It may\n"
    "replace a regular file or a link (never writing through the link), but never a\n"
    "device, a FIFO, a socket or a folder: those are refused before the run. The\n"
    "checks before the run write 64 KiB and take them back, so a full disk is found\n"
    "then. Ended by SIGINT, SIGTERM or SIGHUP, the recorder removes its temporary\n"
    "files and ends by that signal (a shell shows 130, 143 or 129); the frames\n"
    "written until then stay.\n"
    "\n"
    "Exit status: 0 after a run (whatever the program returned); 1 when a frame file or\n"
    "the animation could not be written during the run (the program is stopped there);\n"
    "2 for a bad argument, an unreadable or malformed script, an output directory or\n"
    "animation file that cannot be written, or standard output that cannot be written.\n";

}  // namespace

std::string helpText() { return kHelpBeforeOperations + operationNames() + kHelpAfterOperations; }

namespace {

// An argument as a message quotes it (escaped when it holds control characters).
std::string shown(const std::string& text) { return qj::quotedName(text, '"'); }

// A plain decimal number within min..max; no sign, blanks or leading '+'.
bool readNumber(const std::string& text, std::uint64_t min, std::uint64_t max,
                std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v < min || v > max) return false;
  value = v;
  return true;
}

// "AxB" or "AxBxC" into `parts` numbers.
bool readSize(const std::string& text, std::size_t count, std::vector<std::uint64_t>& parts) {
  parts.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != 'x') continue;
    std::uint64_t v = 0;
    if (!readNumber(text.substr(start, i - start), 1, 1u << 20, v)) return false;
    parts.push_back(v);
    start = i + 1;
  }
  return parts.size() == count;
}

// "A,B,C" of known operation names, each once.
bool readOperations(const std::string& text, std::set<qj::FailingOperation>& operations,
                    std::string& error) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',') continue;
    const std::string name = text.substr(start, i - start);
    start = i + 1;
    const std::optional<qj::FailingOperation> operation = qj::failingOperationNamed(name);
    if (!operation) {
      error = "--fail takes operation names separated by commas, not " + shown(name);
      return false;
    }
    operations.insert(*operation);
  }
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, RecorderOptions& options,
                  std::string& error) {
  options = RecorderOptions();
  bool havePositional = false;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 1 && arg[0] == '-' && !seen.insert(arg == "-h" ? "--help" : arg).second) {
      error = "option " + qj::printableName(arg) + " given twice";
      return false;
    }
    if (arg == "--list") {
      options.action = RecorderOptions::Action::List;
      continue;
    }
    if (arg == "--list-failures") {
      options.action = RecorderOptions::Action::ListFailures;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.action = RecorderOptions::Action::Help;
      continue;
    }
    if (arg == "--version") {
      options.action = RecorderOptions::Action::Version;
      continue;
    }
    if (arg == "--no-display") {
      options.noDisplay = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      static const char* const withValue[] = {"--frames", "--every",   "--out",  "--animate", "--input",
                                              "--seed",   "--desktop", "--console", "--fail",
                                              "--desktop-picture", "--tick"};
      bool known = false;
      for (const char* name : withValue) known |= arg == name;
      if (!known) {
        error = "unknown option " + shown(arg);
        return false;
      }
      if (i + 1 >= args.size()) {
        error = "option " + qj::printableName(arg) + " needs a value";
        return false;
      }
      const std::string& value = args[++i];
      std::uint64_t n = 0;
      std::vector<std::uint64_t> parts;
      if (arg == "--frames") {
        if (!readNumber(value, 1, 100'000'000, n)) {
          error = "--frames takes a whole number from 1, not " + shown(value);
          return false;
        }
        options.frames = static_cast<int>(n);
      } else if (arg == "--every") {
        if (!readNumber(value, 1, 100'000'000, n)) {
          error = "--every takes a whole number from 1, not " + shown(value);
          return false;
        }
        options.every = static_cast<int>(n);
      } else if (arg == "--out") {
        if (value.empty()) {
          error = "--out takes a directory";
          return false;
        }
        options.outDir = value;
      } else if (arg == "--animate") {
        if (value.empty()) {
          error = "--animate takes a file";
          return false;
        }
        options.animation = value;
      } else if (arg == "--input") {
        if (value.empty()) {
          error = "--input takes a script file";
          return false;
        }
        options.inputFile = value;
      } else if (arg == "--seed") {
        if (!readNumber(value, 0, UINT32_MAX, n)) {
          error = "--seed takes a whole number from 0 to 4294967295, not " + shown(value);
          return false;
        }
        options.seed = static_cast<std::uint32_t>(n);
      } else if (arg == "--tick") {
        if (!readNumber(value, 0, UINT32_MAX, n)) {
          error = "--tick takes a whole number from 0 to 4294967295, not " + shown(value);
          return false;
        }
        options.tick = static_cast<std::uint32_t>(n);
      } else if (arg == "--fail") {
        if (!readOperations(value, options.failing, error)) return false;
      } else if (arg == "--desktop-picture") {
        if (value.empty()) {
          error = "--desktop-picture takes a PNG file";
          return false;
        }
        options.desktopPicture = value;
      } else if (arg == "--desktop") {
        if (!readSize(value, 3, parts) || parts[0] > 16384 || parts[1] > 16384 ||
            (parts[2] != 16 && parts[2] != 24 && parts[2] != 32)) {
          error = "--desktop takes WIDTHxHEIGHTxDEPTH (sides 1..16384, depth 16, 24 or 32), not " +
                  shown(value);
          return false;
        }
        options.desktopWidth = static_cast<int>(parts[0]);
        options.desktopHeight = static_cast<int>(parts[1]);
        options.desktopDepth = static_cast<int>(parts[2]);
      } else {  // --console
        if (!readSize(value, 2, parts) || parts[0] > 1000 || parts[1] > 1000) {
          error = "--console takes COLUMNSxROWS (1..1000 each), not " + shown(value);
          return false;
        }
        options.consoleColumns = static_cast<int>(parts[0]);
        options.consoleRows = static_cast<int>(parts[1]);
      }
      continue;
    }
    if (havePositional) {
      error = "one program at a time (got " + shown(options.program) + " and " + shown(arg) + ")";
      return false;
    }
    options.program = arg;
    havePositional = true;
  }
  if (options.action != RecorderOptions::Action::Record && args.size() > 1) {
    const RecorderOptions::Action action = options.action;
    error = std::string(action == RecorderOptions::Action::List           ? "--list"
                        : action == RecorderOptions::Action::ListFailures ? "--list-failures"
                        : action == RecorderOptions::Action::Version      ? "--version"
                                                                          : "--help") +
            " takes nothing else";
    return false;
  }
  if (options.action == RecorderOptions::Action::Record && !havePositional) {
    error = "no program named";
    return false;
  }
  return true;
}

}  // namespace qjrecord
