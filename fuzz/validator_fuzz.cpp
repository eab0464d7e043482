// Fuzz target over the line reader, the UTF-8 decoding, the contest rules and vxcheck:
// every input is read as a file and must give what the step-by-step check gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "device/common/latin1_decoder.h"
#include "files/line_reader.h"
#include "literal_check.h"
#include "quickjolt/quickjolt.h"
#include "rules/contest_rules.h"
#include "vxcheck.h"

namespace {

// Aborting is what makes the fuzzer record the input as a failure. The test does not depend on
// NDEBUG, as assert would, and it covers set-up calls as well as comparisons.
void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

// The bytes go into an anonymous in-memory file. The write leaves the offset at the end, so
// whoever reads through this descriptor must rewind it first. An empty input passes too, since
// writing 0 bytes returns 0.
int fileOf(const std::string& bytes) {
  const int fd = memfd_create("source", 0);
  require(fd >= 0, "memfd_create");
  require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
  return fd;
}

// Opening this path gives a new open file with its own offset at 0, so no rewind is needed, but
// the path resolves only while fd is still open.
std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The reader with a tiny buffer, so that lines, CR LF pairs and UTF-8 sequences are
// split between reads: raw lines, decoded lines and the rules' figures.
void checkReader(const std::string& bytes, std::size_t bufferSize,
                 const std::vector<std::string>& rawLines) {
  const int fd = fileOf(bytes);
  lseek(fd, 0, SEEK_SET);
  qj::LineReader reader(fd, bufferSize);
  std::vector<std::string> lines, decodedLines;
  contest::SourceCheck check;
  // Holds just the lines handed to the incremental check, so that both checks judge the same
  // prefix of the file.
  std::vector<std::string> decodedSoFar;
  while (!reader.atEnd()) {
    std::string raw, decoded;
    // One decoder serves a whole line and keeps its state between pieces: with a one-byte buffer
    // the two bytes C3 A9 can arrive separately and must still give one character.
    qj::Latin1Decoder decoder;
    contest::LineScan scan;
    require(reader.readLine([&](std::string_view piece) {
      require(!piece.empty(), "empty piece");
      raw.append(piece);
      decoder.feed(piece, [&](std::string_view chars) {
        decoded.append(chars);
        scan.feed(chars);
      });
      return true;
    }), "a line while not at the end");
    const bool ok = decoder.finish();
    lines.push_back(raw);
    decodedLines.push_back(ok ? decoded : "");
    // Once every category is lost the rules get no more lines, but reading goes on so that the raw
    // and decoded lines are compared to the end of the file.
    if (!check.allCategoriesLost()) {
      // A line that fails to decode counts as empty. The fresh scan drops whatever was scanned
      // before the bad sequence showed up.
      check.addLine(ok ? scan : contest::LineScan{});
      decodedSoFar.push_back(ok ? decoded : "");
    }
  }
  require(lines == rawLines, "raw lines");
  for (std::size_t i = 0; i < lines.size(); ++i)
    require(decodedLines[i] == literal::decodeLine(lines[i]), "decoded line");

  const literal::Outcome o = literal::check(decodedSoFar);
  const contest::Figures& f = check.figures();
  require(f.linesRead == o.linesRead, "lines read");
  require(f.qualifyingLines == o.qualifyingLines, "qualifying lines");
  require(f.longestLength == o.longestLength, "longest length");
  require(f.longestLineNumber == o.longestLineNumber, "longest line number");
  require(f.totalLength == o.totalLength, "total length");
  require(check.categoryOne() == o.one && check.categoryTwo() == o.two &&
              check.categoryThree() == o.three,
          "category flags");
}

// The reader skipping the lines that cannot qualify, in bulk, with the same tiny buffer:
// every line skipped reads as empty or as a comment line, and the others come whole, in
// their places.
void checkSkipping(const std::string& bytes, std::size_t bufferSize, const std::vector<std::string>& rawLines) {
  const int fd = fileOf(bytes);
  lseek(fd, 0, SEEK_SET);
  qj::LineReader reader(fd, bufferSize);
  std::size_t i = 0;
  while (!reader.atEnd()) {
    // The reader returns only a count, so i walks through the expected lines to test each one
    // skipped.
    for (std::uint64_t n = reader.skipLinesReadingEmpty(';'); n > 0; --n, ++i) {
      require(i < rawLines.size(), "more lines skipped than the file has");
      require(literal::readsEmptyOrComment(rawLines[i]), "a line skipped that may qualify");
    }
    // Skipping may have consumed the last line, leaving nothing for readLine.
    if (reader.atEnd()) break;
    std::string raw;
    reader.readLine([&](std::string_view piece) {
      raw.append(piece);
      return true;
    });
    require(i < rawLines.size() && raw == rawLines[i], "a line after skipping");
    ++i;
  }
  // With the bound checks above, this proves that skipped and read lines together cover the file
  // exactly once.
  require(i == rawLines.size(), "lines lost in skipping");
}

// The runtime's file operations, as the validator program calls them.
void checkRuntime(const std::string& bytes, const std::vector<std::string>& rawLines) {
  const int fd = fileOf(bytes);
  require(OpenForReading(1, procPath(fd)) != 0, "OpenForReading");
  // The runtime opened the path for itself, so this descriptor can go before reading starts.
  close(fd);
  std::size_t i = 0;
  while (!AtEndOfFile(1)) {
    require(i < rawLines.size(), "more lines than the file has");
    require(ReadTextLine(1, kTextUtf8) == literal::decodeLine(rawLines[i]), "ReadTextLine");
    ++i;
  }
  require(i == rawLines.size(), "fewer lines than the file has");
  require(ReadTextLine(1, kTextUtf8).empty(), "a line after the end");
  // Handle 1 is used again for the next input, so it is released here.
  CloseFileHandle(1);
}

// vxcheck's report against one made from the step-by-step figures.
void checkVxcheck(const std::string& bytes) {
  const int fd = fileOf(bytes);
  const std::string path = procPath(fd);
  std::ostringstream out, err;
  const int code = vxcheck::run({path}, out, err);
  close(fd);
  // Inputs of 0 or 1 byte are refused with code 2 and no report.
  if (bytes.size() <= 1) {
    require(code == 2 && out.str().empty(), "too small to check");
    return;
  }
  const literal::Outcome o = literal::checkFile(bytes);
  const char* verdict = o.one     ? "PASSED - CATEGORY I."
                        : o.two   ? "PASSED - CATEGORY II."
                        : o.three ? "PASSED - CATEGORY III."
                                  : "FAILED ALL CATEGORIES.";
  const std::string figures = "Lines: " + std::to_string(o.linesRead) + "\nQualifying lines: " +
                              std::to_string(o.qualifyingLines) + "\nLongest line: " +
                              std::to_string(o.longestLineNumber) + " (" +
                              std::to_string(o.longestLength) + " characters)\nLength: " +
                              std::to_string(o.totalLength) + " characters\n";
  const std::string report = out.str();
  // rfind from position 0 is a prefix test, so text after the figures is not compared.
  require(report.rfind(path + "\n\n" + verdict + "\n\n" + figures + "\n", 0) == 0, "report");
  require(code == (o.one || o.two || o.three ? 0 : 1), "exit code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a buffer of 1 to 8 bytes, for example 10 gives 1 + 10 % 8 = 3. The rest
  // is the file, which is empty when size is 1.
  const std::size_t bufferSize = 1 + data[0] % 8;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> rawLines = literal::splitLines(bytes);
  checkReader(bytes, bufferSize, rawLines);
  checkSkipping(bytes, bufferSize, rawLines);
  checkRuntime(bytes, rawLines);
  checkVxcheck(bytes);
  return 0;
}
