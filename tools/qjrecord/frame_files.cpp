/*
 * Puts the frames of a run into one output directory, as PNG pictures or as pairs of text files.
 * FrameDirectory::open must succeed first: it checks or makes the directory, keeps a descriptor to
 * it, tries a write and clears earlier frames. The two frame writers then build the complete
 * contents in memory and hand them to writeFiles, which does the disk work by temporary names and
 * renames relative to that descriptor. The name tests decide which files count as frames, and so
 * which ones open may delete.
 */
#include "frame_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/quoted_names.h"
#include "output_files.h"
#include "temporary_files.h"

namespace qjrecord {

namespace {

constexpr const char* kProbeName = ".qjrecord-probe";

// libpng reports errors through these: the message is kept for ours (libpng would print
// its own otherwise), and a warning is no error.
void keepPngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  // libpng does not allow its error function to return; the jump lands at the setjmp in encodePng.
  png_longjmp(png, 1);
}
void ignorePngWarning(png_structp, png_const_charp) {}
void appendPngBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Nothing is buffered on the way to the string, so a flush has no work to do.
void flushNothing(png_structp) {}

// The PNG file's bytes, made in memory, so that writing them is one plain write whose
// error is the system's own. libpng reports errors by longjmp, so this part holds no
// objects with destructors but the two strings it was given.
bool encodePng(int width, int height, png_bytep* rows, std::string& bytes, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, ignorePngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // setjmp returns zero at first; a libpng error in any call below comes back here with a non-zero
  // value, `error` already filled by keepPngError. `png` and `info` must not be reassigned between
  // this line and such an error, or their values here would be indeterminate.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool allDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

// A temporary name of a frame file, as a stopped run may have left it.
bool isFramePartName(std::string_view name) {
  constexpr std::string_view kPart = ".part";
  // The length test keeps substr in range and refuses a bare ".part". For ".frame-00042.png.part",
  // 21 characters, substr(1, 15) leaves "frame-00042.png".
  return name.size() > 1 + kPart.size() && name[0] == '.' && name.ends_with(kPart) &&
         isFrameFileName(name.substr(1, name.size() - 1 - kPart.size()));
}

// The target of the link `path`, for a message.
std::string linkTarget(const std::string& path) {
  std::error_code failure;
  const std::filesystem::path target = std::filesystem::read_symlink(path, failure);
  return failure ? std::string("?") : target.string();
}

}  // namespace

std::string frameFileName(int number) {
  char name[32];
  // Pads to five digits but never cuts: 42 gives "frame-00042", 123456 gives "frame-123456".
  std::snprintf(name, sizeof name, "frame-%05d", number);
  return name;
}

bool isFrameFileName(std::string_view name) {
  constexpr std::string_view kPrefix = "frame-";
  if (!name.starts_with(kPrefix)) return false;
  // Splitting at the first dot makes everything after it the extension, so "frame-00042.png.bak"
  // is not a frame and is never deleted. "frame-0042.png" fails too, having only four digits.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view digits = name.substr(kPrefix.size(), dot - kPrefix.size());
  const std::string_view extension = name.substr(dot + 1);
  return digits.size() >= 5 && allDigits(digits) &&
         (extension == "png" || extension == "txt" || extension == "attr");
}

FrameDirectory::~FrameDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

std::string FrameDirectory::shown(const std::string& name) const { return qj::printableName(dir_ + "/" + name); }

bool FrameDirectory::open(const std::string& dir, std::string& error) {
  const std::string named = qj::quotedName(dir, '"');
  struct stat info {};
  // lstat, not stat: a dangling link would otherwise look like a missing directory. Here ENOENT
  // means that nothing at all has this name, and only then is a directory made.
  if (::lstat(dir.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = "cannot use the output directory " + named + ": " + std::strerror(errno);
      return false;
    }
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (failure) {
      error = "cannot make the output directory " + named + ": " + failure.message();
      return false;
    }
  } else {
    // Remembered now because the stat on the next line overwrites `info` with the link's target.
    const bool link = S_ISLNK(info.st_mode);
    if (link && ::stat(dir.c_str(), &info) != 0) {
      error = "the output directory " + named + " is a link to " + qj::quotedName(linkTarget(dir), '"') +
              (errno == ENOENT ? std::string(", which does not exist") : ": " + std::string(std::strerror(errno)));
      return false;
    }
    if (!S_ISDIR(info.st_mode)) {
      error = "the output directory " + named + " is " + (link ? "a link to " : "") + kindOf(info.st_mode) +
              ", not a directory";
      return false;
    }
  }
  // Later file operations go through this descriptor, so they stay in the directory checked here
  // even if its path is renamed during the run.
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot open the output directory " + named + ": " + std::strerror(errno);
    return false;
  }
  dir_ = dir;

  // Permissions alone do not tell (a read-only file system, root), nor does an empty
  // file (it takes no room): write a frame's worth of bytes there.
  {
    const TemporaryName probe(fd_, kProbeName);
    std::string why;
    if (!madeWithRoom(fd_, kProbeName, why)) {
      error = "cannot write into the output directory " + named + ": " + why;
      return false;
    }
    ::unlinkat(fd_, kProbeName, 0);
  }
  // Clearing comes last, once the directory has proved writable, so a failure above costs no
  // earlier frames.
  return clearEarlierFrames(error);
}

bool FrameDirectory::clearEarlierFrames(std::string& error) {
  // closedir closes the descriptor its listing was made from; working on a duplicate keeps fd_
  // open for the frames to come.
  const int listFd = ::dup(fd_);
  DIR* listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!listing) {
    if (listFd >= 0) ::close(listFd);
    error = "cannot read the output directory " + qj::quotedName(dir_, '"') + ": " + std::strerror(errno);
    return false;
  }
  // Names are collected first and removed in a second pass. One frame name that may not be
  // replaced thus stops the run before anything is deleted.
  std::vector<std::string> earlier;
  std::string refused;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!isFrameFileName(name) && !isFramePartName(name)) continue;
    const std::string why = whyNotReplaceable(fd_, name);
    if (!why.empty()) {
      refused = shown(name) + " " + why;
      break;
    }
    earlier.push_back(name);
  }
  ::closedir(listing);
  if (!refused.empty()) {
    error = "cannot use the output directory: " + refused;
    return false;
  }
  for (const std::string& name : earlier) {
    // A file that has vanished since the listing is as good as removed.
    if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT) {
      error = "cannot remove the earlier frame " + shown(name) + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool FrameDirectory::writeFiles(std::initializer_list<Content> files, std::string& error) {
  // Entry i is the temporary name of the i-th file in `files`; the renames below rely on this
  // order.
  std::vector<std::unique_ptr<TemporaryName>> written;
  const auto removeWritten = [&] {
    for (const auto& temporary : written) ::unlinkat(fd_, temporary->name().c_str(), 0);
  };
  for (const Content& file : files) {
    written.push_back(std::make_unique<TemporaryName>(fd_, "." + file.name + ".part"));
    std::string why;
    const int fd = createNew(fd_, written.back()->name(), why);
    if (fd < 0) {
      // The name that could not be created is dropped first, so that removeWritten touches only
      // files this call made.
      written.pop_back();
      removeWritten();
      error = shown(file.name) + ": " + why;
      return false;
    }
    bool ok = writeAll(fd, file.bytes);
    // errno is saved before close can change it. A close error counts as a failed write, since
    // some file systems report a full disk only then, but an earlier write error takes precedence.
    int code = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      code = errno;
    }
    if (!ok) {
      removeWritten();
      error = shown(file.name) + ": " + std::strerror(code);
      return false;
    }
  }
  // rename replaces a regular file or a link planted at the final name; it never writes
  // through the link.
  for (const Content& file : files) {
    // All final names are checked before the first rename, so a refusal for the second file does
    // not leave the first already replaced.
    const std::string why = whyNotReplaceable(fd_, file.name);
    if (!why.empty()) {
      removeWritten();
      error = shown(file.name) + " " + why;
      return false;
    }
  }
  // Files before `placed` stand under their final names, the rest still under temporary ones, and
  // cleaning up needs both halves. If a console frame's .txt is renamed and its .attr fails,
  // `placed` is 1: the .txt is removed by its final name, the .attr by its temporary one.
  std::size_t placed = 0;
  for (const Content& file : files) {
    if (::renameat(fd_, written[placed]->name().c_str(), fd_, file.name.c_str()) != 0) {
      const int code = errno;
      // Those renamed already go too: all of a frame's files, or none.
      std::size_t i = 0;
      for (const Content& done : files)
        if (i++ < placed) ::unlinkat(fd_, done.name.c_str(), 0);
      for (i = placed; i < written.size(); ++i) ::unlinkat(fd_, written[i]->name().c_str(), 0);
      error = shown(file.name) + ": " + std::strerror(code);
      return false;
    }
    ++placed;
  }
  return true;
}

bool FrameDirectory::writePng(int number, const qj::Surface& pixels, std::string& error) {
  const std::string name = frameFileName(number) + ".png";
  // PNG has no picture of zero width or height, so this is refused before encoding.
  if (pixels.empty()) {
    error = shown(name) + ": the picture is empty";
    return false;
  }
  std::vector<std::uint8_t> rgb = qj::toRgb24(pixels);
  // The row pointers point into `rgb`, packed at three bytes a pixel with no padding: at width
  // 640, row 2 starts at byte 3840. `rgb` must stay alive and unresized until encodePng returns.
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y)
    rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * pixels.width * 3;
  std::string png, why;
  if (!encodePng(pixels.width, pixels.height, rows.data(), png, why)) {
    error = shown(name) + ": cannot encode the picture: " + why;
    return false;
  }
  return writeFiles({{name, png}}, error);
}

bool FrameDirectory::writeConsoleFrame(int number, const qj::ConsoleSnapshot& grid,
                                       std::string& error) {
  static const char hex[] = "0123456789abcdef";
  const std::string base = frameFileName(number);
  const std::size_t cells = static_cast<std::size_t>(grid.columns) * grid.rows;
  // Negative sides are tested first, because `cells` means nothing for them. The size tests then
  // keep the loops below inside both arrays.
  if (grid.columns < 0 || grid.rows < 0 || grid.chars.size() < cells || grid.attributes.size() < cells) {
    error = shown(base) + ": the console grid is incomplete";
    return false;
  }
  std::string text, attributes;
  text.reserve(cells + grid.rows);
  // Two digits a cell plus a newline a row: an 80 x 25 grid takes 4025 bytes here and 2025 for the
  // text.
  attributes.reserve(cells * 2 + grid.rows);
  for (int r = 0; r < grid.rows; ++r) {
    const std::size_t start = static_cast<std::size_t>(r) * grid.columns;
    text.append(grid.chars.data() + start, static_cast<std::size_t>(grid.columns));
    text.push_back('\n');
    for (int c = 0; c < grid.columns; ++c) {
      const std::uint8_t a = grid.attributes[start + c];
      // The high half comes first, so attribute 0x1e is written "1e": back 1, front 14.
      attributes.push_back(hex[a >> 4]);
      attributes.push_back(hex[a & 15]);
    }
    attributes.push_back('\n');
  }
  // Content holds only views of the bytes; `text` and `attributes` live until writeFiles has
  // returned.
  return writeFiles({{base + ".txt", text}, {base + ".attr", attributes}}, error);
}

}  // namespace qjrecord
