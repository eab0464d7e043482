// Reads a file's lines through one fixed buffer, so that a file of any size and a line
// of any length need no more memory than the buffer. A line ends at LF, CR, CR LF or
// the end of the file; a line end at the very end of the file adds no further line.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace qj {

// The first LF or CR in [from, to), or `to` when there is none.
const char* findLineEnd(const char* from, const char* to);

class LineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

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
      const char* start = buffer_.data() + pos_;
      const char* stop = buffer_.data() + end_;
      const char* lineEnd = findLineEnd(start, stop);
      if (wanted && lineEnd > start) wanted = sink(std::string_view(start, lineEnd - start));
      if (lineEnd < stop) {
        pos_ = static_cast<std::size_t>(lineEnd - buffer_.data()) + 1;
        // The LF of a CR LF is taken now, so that a CR LF at the very end leaves the
        // file at its end.
        if (*lineEnd == '\r' && !atEnd() && buffer_[pos_] == '\n') ++pos_;
        return true;
      }
      pos_ = end_;
      if (!refill()) return true;  // the last line, without a line end
    }
  }

 private:
  bool refill();  // reads the next bytes into the emptied buffer; false at the end

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace qj
