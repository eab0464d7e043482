/*
 * Turns frames into files inside one directory, which is held open as a descriptor. Opening the
 * directory comes first, since later writes are made relative to that descriptor, and it ends with
 * a trial write. Pictures and console grids are both prepared in memory, then handed as a callback
 * to one routine that creates, fills, checks and renames the file. Failures come back as false
 * with a message.
 */
#include "frame_files.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace qjrecord {

namespace {

std::string systemError(const std::string& path, int code) { return path + ": " + std::strerror(code); }

// libpng reports errors by longjmp, so this part holds no objects with destructors.
bool encodePng(std::FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Armed before the first writing call: a libpng error in the calls below returns here with a
  // nonzero value, and both structures are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string frameFileName(int number) {
  // Five digits are a minimum: 42 gives "frame-00042" and 123456 gives "frame-123456". The longest
  // int still fits in 32 bytes.
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d", number);
  return name;
}

FrameDirectory::~FrameDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

bool FrameDirectory::open(const std::string& dir, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(dir, failure);
  if (failure) {
    error = "cannot make the output directory \"" + dir + "\": " + failure.message();
    return false;
  }
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot open the output directory \"" + dir + "\": " + std::strerror(errno);
    return false;
  }
  // Used only to word error messages, and set before the probe because writeFile already reads it.
  dir_ = dir;
  // Permissions alone do not tell (a read-only file system, root): make a file there.
  const bool made = writeFile(".qjrecord-probe", [](std::FILE*) { return true; }, error);
  ::unlinkat(fd_, ".qjrecord-probe", 0);
  if (!made) error = "cannot write into the output directory: " + error;
  return made;
}

// `fill` gets the open stream and returns whether it wrote everything; it must not close the
// stream. The template is defined here because only this file's methods use it.
template <typename Fill>
bool FrameDirectory::writeFile(const std::string& name, Fill fill, std::string& error) {
  const std::string temporary = "." + name + ".part";
  const std::string shown = dir_ + "/" + name;
  // O_EXCL with O_CREAT never follows a link: a stale part file or a planted link at the
  // temporary name is removed (the link itself, not what it points to) and made anew.
  int fd = -1;
  // A leftover part file makes the first attempt fail with EEXIST; it is unlinked and the second
  // attempt is the last.
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST && attempt == 0) ::unlinkat(fd_, temporary.c_str(), 0);
  }
  if (fd < 0) {
    error = systemError(shown, errno);
    return false;
  }
  // From here the stream owns the descriptor, and fclose closes both; only when fdopen fails is
  // the descriptor closed by hand.
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = systemError(shown, errno);
    ::close(fd);
    ::unlinkat(fd_, temporary.c_str(), 0);
    return false;
  }
  // Cleared so that a `fill` that fails without a system error leaves 0, which selects the "cannot
  // encode" message below.
  errno = 0;
  const bool filled = fill(file);
  const int fillErrno = errno;
  // Buffered data may reach the disk only now, so a full disk can show up here although `fill`
  // succeeded. Each errno is saved at once, before the next call can change it.
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeErrno = errno;
  if (!filled || !flushed || !closed) {
    const int code = !flushed ? flushErrno : !closed ? closeErrno : fillErrno;
    error = code ? systemError(shown, code) : shown + ": cannot encode the picture";
    ::unlinkat(fd_, temporary.c_str(), 0);
    return false;
  }
  // rename replaces a link planted at the final name; it never writes through it.
  if (::renameat(fd_, temporary.c_str(), fd_, name.c_str()) != 0) {
    error = systemError(shown, errno);
    ::unlinkat(fd_, temporary.c_str(), 0);
    return false;
  }
  return true;
}

bool FrameDirectory::writePng(int number, const qj::Surface& pixels, std::string& error) {
  if (pixels.empty()) {
    error = dir_ + "/" + frameFileName(number) + ".png: the picture is empty";
    return false;
  }
  std::vector<std::uint8_t> rgb = qj::toRgb24(pixels);
  // libpng takes an array of row pointers. They point into `rgb`, so both vectors must live until
  // writeFile returns; in a picture 100 pixels wide, row 2 starts at byte 600.
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y)
    rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * pixels.width * 3;
  return writeFile(frameFileName(number) + ".png", [&](std::FILE* file) {
    return encodePng(file, pixels.width, pixels.height, rows.data());
  }, error);
}

bool FrameDirectory::writeConsoleFrame(int number, const qj::ConsoleSnapshot& grid,
                                       std::string& error) {
  static const char hex[] = "0123456789abcdef";
  const std::string base = frameFileName(number);
  const std::size_t cells = static_cast<std::size_t>(grid.columns) * grid.rows;
  // The signs are tested first, because a negative size would have made `cells` a meaningless huge
  // number.
  if (grid.columns < 0 || grid.rows < 0 || grid.chars.size() < cells || grid.attributes.size() < cells) {
    error = dir_ + "/" + base + ": the console grid is incomplete";
    return false;
  }
  std::string text, attributes;
  // One extra byte per row holds the newline: 80 x 25 needs 2025 bytes of text and 4025 of
  // attributes.
  text.reserve(cells + grid.rows);
  attributes.reserve(cells * 2 + grid.rows);
  for (int r = 0; r < grid.rows; ++r) {
    const std::size_t start = static_cast<std::size_t>(r) * grid.columns;
    text.append(grid.chars.data() + start, static_cast<std::size_t>(grid.columns));
    text.push_back('\n');
    for (int c = 0; c < grid.columns; ++c) {
      const std::uint8_t a = grid.attributes[start + c];
      // High half first, so attribute 0x1f is written as "1f".
      attributes.push_back(hex[a >> 4]);
      attributes.push_back(hex[a & 15]);
    }
    attributes.push_back('\n');
  }
  // The inner lambda keeps a reference, so the string passed in must outlive the write.
  auto whole = [](const std::string& content) {
    return [&content](std::FILE* file) {
      return std::fwrite(content.data(), 1, content.size(), file) == content.size();
    };
  };
  // The text goes first, and if it fails the attributes are not tried. Each file is complete on
  // its own, but a failure of the second leaves the first in place.
  return writeFile(base + ".txt", whole(text), error) &&
         writeFile(base + ".attr", whole(attributes), error);
}

}  // namespace qjrecord
