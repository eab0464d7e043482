#include "vxcheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "core/quoted_names.h"
#include "device/common/latin1_decoder.h"
#include "files/line_reader.h"
#include "quickjolt_version.h"
#include "rules/contest_rules.h"
#include "vxcheck_help.h"

namespace vxcheck {

namespace {

// `code` starts as kNotChecked, so an early return only has to fill in `reason`. A file that fails
// all categories still counts as checked and carries a report.
struct Checked {
  ExitCode code = kNotChecked;
  std::string report;  // when checked
  std::string reason;  // when not
};

std::string systemError(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// Sends what was written to `out`; a report that cannot be written is lost, which is an
// error of its own. `errno` is cleared before the writing it judges.
bool sent(std::ostream& out, std::ostream& err) {
  // The stream may buffer, so a full disk can show only at the flush; testing `out` before it
  // would miss that.
  out.flush();
  if (out) return true;
  // Taken before anything goes to `err`, since that writing may change errno.
  const int error = errno;
  err << "vxcheck: standard output cannot be written"
      << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n' << std::flush;
  return false;
}

Checked checkFile(const std::string& path) {
  Checked result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.reason = errno == ENOENT ? "no such file" : systemError("cannot be opened", errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.reason = systemError("cannot be read", errno);
    ::close(fd);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.reason = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
    ::close(fd);
    return result;
  }
  if (info.st_size <= 1) {
    result.reason = "has " + std::to_string(info.st_size) +
                    (info.st_size == 1 ? " byte" : " bytes") + "; a source has at least 2";
    ::close(fd);
    return result;
  }

  qj::LineReader reader(fd);
  contest::SourceCheck check;
  contest::LineScan line;
  qj::Latin1Decoder decoder;
  const auto feed = [&](std::string_view bytes) {
    return decoder.feed(bytes, [&](std::string_view chars) { line.feed(chars); });
  };
  while (!check.allCategoriesLost() && !reader.atEnd()) {
    // Lines that cannot qualify (blank, comment and undecodable lines) are counted in
    // bulk: most of a large source is usually made of them.
    if (const std::uint64_t skipped = reader.skipLinesReadingEmpty(';')) {
      check.addNonQualifyingLines(static_cast<std::int64_t>(skipped));
      continue;
    }
    line = contest::LineScan{};
    decoder.reset();
    bool firstPiece = true;
    reader.readLine([&](std::string_view piece) {
      if (firstPiece) {
        firstPiece = false;
        // The first character goes first (an ASCII byte is its own character): when
        // it makes a comment line, the rest of the line is skipped unread.
        std::size_t first = 0;
        while (first < piece.size() && piece[first] == ' ') ++first;
        if (first < piece.size() && static_cast<unsigned char>(piece[first]) < 0x80) {
          line.feed(piece.substr(first, 1));
          if (line.settled()) return false;
          piece.remove_prefix(first + 1);
        }
      }
      return feed(piece) && !line.settled();
    });
    // A line that does not decode reads as empty. (A comment line skipped early counts
    // the same either way.)
    if (!decoder.finish()) line = contest::LineScan{};
    check.addLine(line);
  }
  if (reader.error() != 0) {
    result.reason = systemError("cannot be read", reader.error());
    return result;
  }
  result.report = check.report(path, '\n');
  result.code = check.verdict().flags == 0 ? kAllPassed : kFailedAll;
  return result;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      errno = 0;
      out << kHelpText;
      return sent(out, err) ? kAllPassed : kNotChecked;
    } else if (!optionsEnded && arg == "--version") {
      errno = 0;
      out << "vxcheck " << kQuickjoltVersion << '\n';
      return sent(out, err) ? kAllPassed : kNotChecked;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      err << "vxcheck: unknown option " << qj::quotedName(arg, '"') << "\nTry \"vxcheck --help\".\n";
      return kNotChecked;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    err << "vxcheck: no file given\nTry \"vxcheck --help\".\n";
    return kNotChecked;
  }

  int code = kAllPassed;
  bool reported = false;
  for (const std::string& path : files) {
    const Checked checked = checkFile(path);
    code = std::max(code, static_cast<int>(checked.code));
    if (checked.code == kNotChecked) {
      err << "vxcheck: " << qj::printableName(path) << ": " << checked.reason << '\n' << std::flush;
      continue;
    }
    errno = 0;
    if (reported) out << '\n';
    out << checked.report << '\n';
    if (!sent(out, err)) return kNotChecked;
    reported = true;
  }
  return code;
}

}  // namespace vxcheck
