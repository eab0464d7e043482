// The runtime's files: sizes, opening, line ends, UTF-8 decoding, the end of a file.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime_state.h"
#include "core/object_table.h"
#include "device/headless/headless_device.h"
#include "headless_test.h"
#include "literal_check.h"
#include "files/line_reader.h"
#include "quickjolt/quickjolt.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

class FilesTest : public HeadlessTest {
 protected:
  // Every line of file `n`, read as a program reads it: until AtEndOfFile.
  static Lines readAll(int n, int format) {
    Lines lines;
    while (!AtEndOfFile(n) && lines.size() < 1000) lines.push_back(ReadTextLine(n, format));
    return lines;
  }
  Lines readFile(const std::string& bytes, int format) {
    const std::string path = dir.write("f.txt", bytes);
    EXPECT_NE(OpenForReading(1, path), 0);
    Lines lines = readAll(1, format);
    CloseFileHandle(1);
    return lines;
  }
  static int openDescriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (readdir(d)) ++count;
      closedir(d);
    }
    return count;
  }

  TempDir dir;
};

TEST_F(FilesTest, SizeOfWhatAPathNames) {
  const std::string two = dir.write("two", "ab");
  ::symlink(two.c_str(), dir.file("link").c_str());
  ::symlink(dir.file("gone").c_str(), dir.file("dangling").c_str());
  const struct {
    std::string path;
    std::int64_t size;
  } cases[] = {
      {"", -1},
      {dir.file("missing"), -1},
      {dir.makeDir("sub"), -2},
      {dir.path() + "/", -2},
      {dir.write("empty", ""), 0},
      {dir.write("one", "x"), 1},
      {two, 2},
      {dir.file("link"), 2},
      {dir.file("dangling"), -1},
      {dir.makeFifo("fifo"), 0},
      {"/dev/null", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FileSizeOf(c.path), c.size) << c.path;
}

TEST_F(FilesTest, SizesBeyondThirtyTwoBits) {
  const std::string path = dir.write("sparse", "");
  ASSERT_EQ(::truncate(path.c_str(), 5'000'000'000LL), 0);  // sparse: takes no disk
  EXPECT_EQ(FileSizeOf(path), 5'000'000'000LL);
}

// Line ends, read through the runtime and, with every small buffer size, through the
// reader itself: a CR LF or a line split between two reads must not change a line.
struct LineEndCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

const LineEndCase kLineEnds[] = {
    {"no_line_end_at_the_end", "a\nb", {"a", "b"}},
    {"line_end_at_the_end_adds_no_line", "a\n", {"a"}},
    {"crlf", "a\r\nb\r\n", {"a", "b"}},
    {"cr", "a\rb\r", {"a", "b"}},
    {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"empty_lines", "a\n\nb\n\n", {"a", "", "b", ""}},
    {"only_a_line_end", "\n", {""}},
    {"only_crlf", "\r\n", {""}},
    {"cr_cr_lf", "a\r\r\nb", {"a", "", "b"}},
    {"lf_cr_is_two_ends", "a\n\rb", {"a", "", "b"}},
    {"empty_file", "", {}},
    {"blanks_are_kept", "  a \t\n", {"  a \t"}},
};

class LineEndTest : public FilesTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndTest, ThroughTheRuntime) {
  const LineEndCase& c = GetParam();
  EXPECT_EQ(readFile(c.bytes, 0), c.lines);
  EXPECT_EQ(readFile(c.bytes, kTextUtf8), c.lines);
}

TEST_P(LineEndTest, WithEveryBufferSize) {
  const LineEndCase& c = GetParam();
  const std::string path = dir.write("f.txt", c.bytes);
  for (std::size_t size = 1; size <= 8; ++size) {
    qj::LineReader reader(::open(path.c_str(), O_RDONLY), size);
    Lines lines;
    while (!reader.atEnd()) {
      std::string line;
      ASSERT_TRUE(reader.readLine([&](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        line.append(piece);
        return true;
      }));
      lines.push_back(line);
    }
    EXPECT_FALSE(reader.readLine([](std::string_view) { return true; }));
    EXPECT_EQ(lines, c.lines) << "buffer of " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LineEndTest, ::testing::ValuesIn(kLineEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// Skipping the lines that cannot qualify in bulk must leave the same lines as reading
// them one by one: the same count, every skipped one reading as empty or as a comment
// line, the others whole. The files put CR, LF, CR LF, blanks and UTF-8 sequences on both
// sides of the 64-byte blocks and of the buffers.
std::vector<std::string> bareLineFiles() {
  std::vector<std::string> files = {
      "\n\n;a\n\n",
      ";x\r\n\r\n;y\r\r;z\n\rx = 1\r\n;after\n\nlast",
      "\r\n\r\n\r\n x\n;\n",
      ";\r",
      "a\n;\n\n",
      "   \n  ;c\n \n  x\n",
      "a\xFF\nb\xC3\n\xC3\xA9t\xC3\xA9\n\xA9\n\xC3\xC3\xA9\nok\n",
      "x\xE2\x82\xAC\r\n\xC2\r\n\xC2\xA0\r\nend",
  };
  for (int pad = 58; pad <= 70; ++pad) {
    std::string bytes(1, ';');
    bytes.append(std::size_t(pad), '-').append("\r\n");
    for (int i = 0; i < 40; ++i) bytes.append(i % 7 == 0 ? "\r\n" : i % 5 == 0 ? "\r" : i % 3 == 0 ? ";c\n" : "\n");
    bytes.append("key: value\r\n").append(std::size_t(pad), '\n').append(std::size_t(pad) + 1, ';').append("\r");
    files.push_back(bytes);
    // Sequences and blanks cut by a block's end.
    std::string utf8(std::size_t(pad), 'b');
    utf8.append("\xC3\xA9 z\n").append(std::size_t(pad), ' ').append(";\n");
    utf8.append(std::size_t(pad), 'c').append("\xC3\n").append(std::size_t(pad), 'd').append("\xA9\n");
    utf8.append(std::size_t(pad), ' ').append("q\n").append(std::size_t(pad), 'e').append("\xFF\r\n");
    files.push_back(utf8);
  }
  return files;
}

TEST_F(FilesTest, SkippingLinesThatReadEmptyKeepsEveryLine) {
  const auto readLines = [](const std::string& path, std::size_t size, bool skipping) {
    std::vector<std::optional<std::string>> lines;  // nullopt: skipped
    qj::LineReader reader(::open(path.c_str(), O_RDONLY), size);
    while (!reader.atEnd()) {
      if (skipping)
        for (std::uint64_t n = reader.skipLinesReadingEmpty(';'); n > 0; --n) lines.emplace_back();
      if (reader.atEnd()) break;
      std::string line;
      reader.readLine([&](std::string_view piece) {
        line.append(piece);
        return true;
      });
      lines.emplace_back(line);
    }
    return lines;
  };
  int files = 0;
  for (const std::string& bytes : bareLineFiles()) {
    ++files;
    const std::string path = dir.write("f.txt", bytes);
    for (std::size_t size : {1, 2, 3, 5, 8, 63, 64, 65, 130, 4096}) {
      const auto plain = readLines(path, size, false);
      const auto skipped = readLines(path, size, true);
      ASSERT_EQ(skipped.size(), plain.size()) << "file " << files << ", buffer of " << size;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        if (skipped[i])
          EXPECT_EQ(*skipped[i], *plain[i]) << "line " << i << " of file " << files << ", buffer " << size;
        else
          EXPECT_TRUE(literal::readsEmptyOrComment(*plain[i])) << "line " << i << " of file " << files << ", buffer " << size;
      }
    }
  }
  // A run of such lines is skipped in bulk, not line by line (a blank line or an indented
  // comment cut by a 64-byte block's end is left to readLine).
  std::string run;
  for (int i = 0; i < 250; ++i) run.append("\n  ;x\n\xFFy\n   \n");
  qj::LineReader reader(::open(dir.write("run.txt", run + " x\n").c_str(), O_RDONLY));
  std::uint64_t skipped = 0, read = 0;
  while (!reader.atEnd()) {
    skipped += reader.skipLinesReadingEmpty(';');
    read += reader.readLine([](std::string_view) { return true; });
  }
  EXPECT_EQ(skipped + read, 1001u);
  EXPECT_LT(read, 60u);
}

// UTF-8 decoding: code points 0..255 become one byte each; a line with anything else
// reads as empty. The raw format keeps the bytes.
TEST_F(FilesTest, Utf8LinesDecodeToOneBytePerCharacter) {
  const struct {
    std::string bytes;
    std::string decoded;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xC2\x80-\xC3\xBF", "\x80-\xFF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // U+0000 is a character
      {"\xC4\x80", ""},                 // U+0100: above 255
      {"price \xE2\x82\xAC", ""},       // U+20AC
      {"\xF0\x9F\x98\x80", ""},         // U+1F600
      {"\xEF\xBB\xBFPrint", ""},        // a byte-order mark
      {"caf\xE9", ""},                  // Latin-1, not UTF-8
      {"\xC0\x80", ""},                 // overlong NUL
      {"\xC1\xBF", ""},                 // overlong
      {"\xE0\x82\xAC", ""},             // overlong in three bytes
      {"\x80", ""},                     // a lone continuation byte
      {"ab\xC3", ""},                   // cut off by the end of the file
      {"\xC3(", ""},                    // not continued
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readFile(c.bytes, kTextUtf8), Lines{c.decoded}) << c.bytes;
    EXPECT_EQ(readFile(c.bytes, 0), Lines{c.bytes}) << c.bytes;
  }
  // A sequence cut by a line end spoils both lines, and no more.
  EXPECT_EQ(readFile("\xC3\n\xA9\nok", kTextUtf8), (Lines{"", "", "ok"}));
}

TEST_F(FilesTest, DecodingAcrossBufferBoundaries) {
  // Each 2-byte character lands split between two buffers at some point.
  std::string line;
  for (int i = 0; i < 200'000; ++i) line += "\xC3\xA9";
  std::string expected(200'000, '\xE9');
  EXPECT_EQ(readFile(line + "\n" + line, kTextUtf8), (Lines{expected, expected}));
}

TEST_F(FilesTest, LinesLongerThanTheBuffer) {
  const std::string longLine(3 * qj::LineReader::kDefaultBufferSize + 17, 'x');
  EXPECT_EQ(readFile(longLine + "\r\n" + "y", kTextUtf8), (Lines{longLine, "y"}));
}

TEST_F(FilesTest, AFileNotOpenReportsTheEnd) {
  EXPECT_NE(AtEndOfFile(1), 0);
  EXPECT_EQ(ReadTextLine(1, kTextUtf8), "");
  EXPECT_EQ(OpenForReading(2, dir.file("missing")), 0);
  EXPECT_NE(AtEndOfFile(2), 0);
  EXPECT_EQ(OpenForReading(3, ""), 0);
  EXPECT_EQ(OpenForReading(4, dir.path()), 0);  // a directory
  EXPECT_NE(AtEndOfFile(4), 0);
  CloseFileHandle(9);  // never opened: nothing happens
}

TEST_F(FilesTest, AFailedOpenLeavesNoFileBehindItsNumber) {
  ASSERT_NE(OpenForReading(1, dir.write("a", "one\ntwo\n")), 0);
  EXPECT_EQ(ReadTextLine(1, 0), "one");
  EXPECT_EQ(OpenForReading(1, dir.file("missing")), 0);
  EXPECT_NE(AtEndOfFile(1), 0);
  EXPECT_EQ(ReadTextLine(1, 0), "");
}

TEST_F(FilesTest, NumbersOpenCloseAndReopen) {
  const std::string a = dir.write("a", "a1\na2\n");
  const std::string b = dir.write("b", "b1\n");
  ASSERT_NE(OpenForReading(1, a), 0);
  const int fresh = OpenForReading(-1, b);
  EXPECT_GE(fresh, 2);
  EXPECT_EQ(ReadTextLine(fresh, 0), "b1");
  EXPECT_NE(AtEndOfFile(fresh), 0);
  EXPECT_EQ(ReadTextLine(1, 0), "a1");
  ASSERT_NE(OpenForReading(1, b), 0);  // the same number again starts the new file
  EXPECT_EQ(readAll(1, 0), Lines{"b1"});
  CloseFileHandle(1);
  EXPECT_NE(AtEndOfFile(1), 0);
  EXPECT_EQ(OpenForReading(qj::kMaxObjectNumber, a), 0);
}

TEST_F(FilesTest, TheEndOfARunClosesItsFiles) {
  const int before = openDescriptors();
  ASSERT_NE(OpenForReading(1, dir.write("a", "line\n")), 0);
  ASSERT_NE(OpenForReading(2, dir.file("a")), 0);
  EXPECT_EQ(openDescriptors(), before + 2);
  stop();
  EXPECT_EQ(openDescriptors(), before);
  start();
  EXPECT_NE(AtEndOfFile(1), 0);
}

TEST_F(FilesTest, AFifoWithoutWriterOpensAndEndsAtOnce) {
  const std::string fifo = dir.makeFifo("fifo");
  ASSERT_NE(OpenForReading(1, fifo), 0);  // does not wait for a writer
  EXPECT_NE(AtEndOfFile(1), 0);
  EXPECT_EQ(ReadTextLine(1, kTextUtf8), "");
}

}  // namespace
