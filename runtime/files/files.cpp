// Files: sizes, and numbered files opened for reading line by line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "core/runtime_state.h"
#include "core/object_table.h"
#include "device/common/latin1_decoder.h"
#include "files/line_reader.h"
#include "quickjolt/quickjolt.h"

namespace qj {

namespace {

struct OpenFile {
  std::unique_ptr<LineReader> reader;
};

struct FilesState final : AreaState {
  static constexpr Area kArea = Area::Files;
  ObjectTable<OpenFile> files;
};

ObjectTable<OpenFile>& openFiles() { return runtime().area<FilesState>().files; }

// A descriptor for reading `path`, or -1. Opening does not wait for a writer when the
// path names a FIFO; a directory is refused.
int openForReading(const std::string& path) {
  if (path.empty()) return -1;
  // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY stops a terminal's
  // path from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  // The check is made on the open descriptor, so it judges the very file that will be read.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  // Non-blocking mode is wanted for the open alone: left on, a read from an empty FIFO with a
  // writer would fail instead of waiting for data.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

}  // namespace qj

// Zero or more is a size; -1 means an empty path or a failed stat, and -2 a directory. Symbolic
// links are followed.
std::int64_t FileSizeOf(const std::string& path) {
  if (path.empty()) return -1;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  if (S_ISDIR(info.st_mode)) return -2;
  return static_cast<std::int64_t>(info.st_size);
}

// With -1 for `file` the result is the number taken from the table; with a number of the caller's
// own it is 1. Either way 0 means failure.
int OpenForReading(int file, const std::string& path) {
  auto& files = qj::openFiles();
  if (file >= 0) files.drop(file);  // a failed open leaves no file behind that number
  const int fd = qj::openForReading(path);
  if (fd < 0) return 0;
  int number = file;
  qj::OpenFile* slot = files.create(number);
  if (!slot) {
    ::close(fd);
    return 0;
  }
  slot->reader = std::make_unique<qj::LineReader>(fd);
  return file == -1 ? number : 1;
}

// An unknown file number gives an empty string, which looks the same as a blank line.
std::string ReadTextLine(int file, int format) {
  qj::OpenFile* open = qj::openFiles().find(file);
  std::string line;
  if (!open) return line;
  if (format != kTextUtf8) {
    open->reader->readLine([&](std::string_view piece) {
      line.append(piece);
      return true;
    });
    return line;
  }
  qj::Latin1Decoder decoder;
  open->reader->readLine([&](std::string_view piece) {
    return decoder.feed(piece, [&](std::string_view chars) { line.append(chars); });
  });
  // Pieces decoded before the failure are already in `line`, so they are dropped rather than
  // returned as a partial line.
  if (!decoder.finish()) line.clear();
  return line;
}

// False means the text could not be decoded. An unknown file, or a `piece` that asks to stop, does
// not by itself give false.
bool ReadTextLineInParts(int file, int format, const std::function<bool(std::string_view)>& piece) {
  qj::OpenFile* open = qj::openFiles().find(file);
  if (!open) return true;
  if (format != kTextUtf8) {
    open->reader->readLine([&](std::string_view bytes) { return piece(bytes); });
    return true;
  }
  qj::Latin1Decoder decoder;
  // Kept apart because both end the reading but only one is a failure: stopping early may leave a
  // character half read, so finish() is then not asked.
  bool wanted = true, decoded = true;
  open->reader->readLine([&](std::string_view bytes) {
    decoded = decoder.feed(bytes, [&](std::string_view chars) {
      // One feed can deliver several runs of characters; after a refusal the rest are skipped.
      if (wanted) wanted = piece(chars);
    });
    return decoded && wanted;
  });
  // A line left early is judged by what was read of it.
  return decoded && (!wanted || decoder.finish());
}

// An unknown number counts as at the end, so a loop that reads until the end stops.
int AtEndOfFile(int file) {
  qj::OpenFile* open = qj::openFiles().find(file);
  return !open || open->reader->atEnd() ? 1 : 0;
}

int FileReadFailed(int file) {
  qj::OpenFile* open = qj::openFiles().find(file);
  return open && open->reader->error() != 0 ? 1 : 0;
}

void CloseFileHandle(int file) { qj::openFiles().drop(file); }
