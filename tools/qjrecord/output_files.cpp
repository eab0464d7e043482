/*
 * Creates files relative to an open directory descriptor and clears a replaceable leftover out of
 * the way first. madeWithRoom chains the rest: createNew opens the name exclusively, proveRoom
 * pushes zeros through writeAll and truncates, and the name is unlinked again if a step after the
 * open fails. The low-level helpers report through errno, and their caller turns it into text
 * before another system call can overwrite it.
 */
#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qjrecord {

std::string kindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string whyNotReplaceable(int dirFd, const std::string& name) {
  struct stat info {};
  if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || replaceable(info.st_mode))
    return "";
  return "is " + kindOf(info.st_mode) + "; only a regular file is replaced";
}

// The first EEXIST unlinks a replaceable leftover and tries again; a second one ends with the
// system's error, so a name that keeps reappearing cannot loop for ever.
int createNew(int dirFd, const std::string& name, std::string& error) {
  // O_EXCL with O_CREAT never follows a link.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt > 0) break;
    struct stat info {};
    if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !replaceable(info.st_mode)) {
      error = kindOf(info.st_mode) + " is in its place; only a regular file is replaced";
      return -1;
    }
    ::unlinkat(dirFd, name.c_str(), 0);
  }
  error = std::strerror(errno);
  return -1;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, and callers read it for their message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool proveRoom(int fd) {
  const std::vector<char> zeros(kRoomProbeBytes, 0);
  if (!writeAll(fd, std::string_view(zeros.data(), zeros.size()))) return false;
  return ::ftruncate(fd, 0) == 0;
}

bool madeWithRoom(int dirFd, const std::string& name, std::string& error) {
  const int fd = createNew(dirFd, name, error);
  if (fd < 0) return false;
  bool made = proveRoom(fd);
  if (!made) error = std::strerror(errno);
  // close can report a delayed write error, so its result counts unless an error is already
  // recorded.
  if (::close(fd) != 0 && made) {
    made = false;
    error = std::strerror(errno);
  }
  if (!made) ::unlinkat(dirFd, name.c_str(), 0);
  return made;
}

}  // namespace qjrecord
