/* A library preloaded (LD_PRELOAD) into a tool under test to make its reads or writes of
 * chosen files fail, as a failing disk or a full one would:
 *   QJ_FAULT_READ_EIO=TEXT      every read of a file whose path holds TEXT, but the first
 *                               one after it is opened, fails with EIO;
 *   QJ_FAULT_WRITE_ENOSPC=TEXT  every write to a file whose path holds TEXT fails with
 *                               ENOSPC.
 * Other files, and everything when neither is set, go through untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Found by the tests to tell that the library is in. */
int qj_fault_shim_loaded = 1;

enum { kTrackedFiles = 1024 };
static unsigned char readOnce[kTrackedFiles]; /* the first read of descriptor fd went through */

static int pathHolds(int fd, const char* text) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 0) return 0;
  path[n] = '\0';
  return strstr(path, text) != NULL;
}

static const char* chosen(const char* variable) {
  const char* text = getenv(variable);
  return text && *text ? text : NULL;
}

ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  const char* text = chosen("QJ_FAULT_READ_EIO");
  if (text && fd >= 0 && fd < kTrackedFiles && pathHolds(fd, text)) {
    if (readOnce[fd]) {
      errno = EIO;
      return -1;
    }
    readOnce[fd] = 1;
  }
  return real(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static ssize_t (*real)(int, const void*, size_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* text = chosen("QJ_FAULT_WRITE_ENOSPC");
  if (text && pathHolds(fd, text)) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, buffer, count);
}

int close(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
  if (fd >= 0 && fd < kTrackedFiles) readOnce[fd] = 0;
  return real(fd);
}
