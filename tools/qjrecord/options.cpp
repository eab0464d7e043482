/*
 * Turns the recorder's arguments into a RecorderOptions in one pass from left to right.
 * parseOptions first refuses repeated options, then handles the flags without a value, then those
 * that take the next argument as theirs, and treats what remains as the program's name. The small
 * readers above it check whole values strictly, so trailing characters are errors. Rules that
 * concern the whole command line, such as --list standing alone, are checked after the loop.
 */
#include "options.h"

#include <cctype>

#include "core/quoted_names.h"

namespace qjrecord {

namespace {

// An argument as a message quotes it (escaped when it holds control characters).
std::string shown(const std::string& text) { return qj::quotedName(text, '"'); }

// A plain decimal number within min..max; no sign, blanks or leading '+'.
bool readNumber(const std::string& text, std::uint64_t min, std::uint64_t max,
                std::uint64_t& value) {
  // Nineteen digits stay below 2^64, so the multiplication below cannot wrap; a twentieth could.
  // Leading zeros are accepted: "007" reads as 7.
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    // isdigit is undefined for negative values, which a plain char can hold for bytes above 127.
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
  // `i` runs one past the last character, so the end of the text closes the last number as an 'x'
  // would. "1920x1080x32" gives 1920, 1080 and 32; "80x" fails because its second part is empty.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != 'x') continue;
    std::uint64_t v = 0;
    // The bound of 1048576 is only a coarse one; callers apply their own tighter limits.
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
  // As in readSize, the step past the end handles the last name.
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
  // Starts from the defaults, so nothing from an earlier call survives. After a failure `options`
  // may be partly filled and should not be used.
  options = RecorderOptions();
  bool havePositional = false;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // -h is recorded as --help, so giving both counts as a repeat. Values never reach this test,
    // since the option before them consumes them, and a lone "-" passes as a program name.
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
      // Checked before the value is looked for, so a misspelt option at the end is reported as
      // unknown and not as lacking a value.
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
      // The next argument is taken whatever it looks like: `--out --list` writes to a directory
      // named "--list".
      const std::string& value = args[++i];
      std::uint64_t n = 0;
      std::vector<std::uint64_t> parts;
      if (arg == "--frames") {
        // The upper limit keeps the value within an int for the cast below.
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
        // The optional keeps `--tick 0` distinct from no --tick at all.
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
        // readSize must come first: only its success guarantees that parts[0] to parts[2] exist.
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
        // This last branch takes every name in `withValue` not matched above, so a new option
        // needs its own branch before it.
        if (!readSize(value, 2, parts) || parts[0] > 1000 || parts[1] > 1000) {
          error = "--console takes COLUMNSxROWS (1..1000 each), not " + shown(value);
          return false;
        }
        options.consoleColumns = static_cast<int>(parts[0]);
        options.consoleRows = static_cast<int>(parts[1]);
      }
      continue;
    }
    // A flag, not a test for an empty `program`, so an empty argument also counts as the one name
    // allowed.
    if (havePositional) {
      error = "one program at a time (got " + shown(options.program) + " and " + shown(arg) + ")";
      return false;
    }
    options.program = arg;
    havePositional = true;
  }
  // Counting all arguments catches companions of any kind, before or after: `hello --list` and
  // `--list --seed 5` both fail. With two such actions, the message names the later one.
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
