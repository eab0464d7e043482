// Reads a file's lines through one fixed buffer, so that a file of any size and a line
// of any length need no more memory than the buffer. A line ends at LF, CR, CR LF or
// the end of the file; a line end at the very end of the file adds no further line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qj {

class LineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

  // Takes over the open descriptor `fd` and closes it when destroyed.
  explicit LineReader(int fd, std::size_t bufferSize = kDefaultBufferSize);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no further byte can be read (reads ahead when the buffer is empty).
  bool atEnd() { return pos_ == end_ && !refill(); }
  // The errno of a read that failed, 0 when none has; a failed read ends the file.
  int error() const { return error_; }

  // Hands the bytes of the next line, without its end, to `sink(std::string_view)` in
  // one or more pieces (never an empty one); once the sink returns false the rest of
  // the line is skipped. False when there is no further line.
  template <class Sink>
  bool readLine(Sink&& sink) {
    if (atEnd()) return false;
    bool wanted = true;
    for (;;) {
      const std::size_t lineEnd = nextLineEnd(pos_);
      if (wanted && lineEnd > pos_)
        wanted = sink(std::string_view(buffer_.data() + pos_, lineEnd - pos_));
      if (lineEnd < end_) {
        const char ending = buffer_[lineEnd];
        pos_ = lineEnd + 1;
        // The LF of a CR LF is taken now, so that a CR LF at the very end leaves the
        // file at its end.
        if (ending == '\r' && !atEnd() && buffer_[pos_] == '\n') ++pos_;
        return true;
      }
      pos_ = end_;
      if (!refill()) return true;  // the last line, without a line end
    }
  }

  // Skips the lines from here on that read as empty or as a comment line once decoded
  // (UTF-8 to Latin-1, see Latin1Decoder) with the blanks (' ') around them dropped:
  // lines of blanks, lines whose first byte past the blanks is `mark`, and lines holding
  // a byte that does not decode. It takes as many as follow one another in the bytes read
  // so far, without handing them over: a few instructions per 64 bytes, not per line.
  // Stops before the first other line and before a line that may go on past the bytes
  // read. Returns how many lines it skipped.
  std::uint64_t skipLinesReadingEmpty(char mark);

 private:
  static constexpr std::size_t kBlock = 64;  // bytes whose line ends one mask holds

  // The index of the first LF or CR from `from` on, or end_ when the buffer has none.
  std::size_t nextLineEnd(std::size_t from) {
    if (!marked_) markLineEnds();
    std::size_t block = from / kBlock;
    std::uint64_t ends = lineEnds_[block] & (~std::uint64_t{0} << (from % kBlock));
    while (ends == 0) {
      if (++block * kBlock >= end_) return end_;
      ends = lineEnds_[block];
    }
    return block * kBlock + static_cast<std::size_t>(__builtin_ctzll(ends));
  }
  void markLineEnds();  // fills lineEnds_ for the bytes read (not before they are needed)
  bool refill();  // reads the next bytes into the emptied buffer; false at the end

  int fd_;
  std::size_t capacity_;          // bytes one read may fill
  std::vector<char> buffer_;      // capacity_ rounded up to whole blocks
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Bit i of element b: byte kBlock * b + i is LF or CR (for the bytes read, before end_).
  std::vector<std::uint64_t> lineEnds_;
  bool marked_ = false;  // lineEnds_ holds the bytes read (a skip in bulk may not need it)
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace qj
