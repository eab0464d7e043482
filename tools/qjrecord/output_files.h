// What the recorder's frame files and animation may replace, and how they are written:
// a file of ours is made new under a temporary name (never through a link) and renamed
// over a regular file or a link, never over a device, a FIFO, a socket or a directory.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qjrecord {

// What a mode names, as a message says it: "a FIFO", "a character device", ...
std::string kindOf(mode_t mode);

// A regular file or a link (the link itself, not what it names) may be replaced.
inline bool replaceable(mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); }

// Why `name` in `dirFd` may not be replaced ("is a FIFO; ..."), or empty when it may
// (or is not there).
std::string whyNotReplaceable(int dirFd, const std::string& name);

// Makes `name` in `dirFd` as a new file for writing, replacing a stale one (a regular
// file or a link) left by a run that was stopped; -1 with `error` saying why not (the
// error of the system, or what is in the way).
int createNew(int dirFd, const std::string& name, std::string& error);

// Writes all of `bytes`; false with errno set when the disk takes no more.
bool writeAll(int fd, std::string_view bytes);

// The bytes the checks before a run write and take back: a disk that cannot take them
// cannot take a frame either (an empty file needs no room at all).
inline constexpr std::size_t kRoomProbeBytes = 64 * 1024;
// Writes kRoomProbeBytes to the empty file `fd` and truncates it again; false with errno.
bool proveRoom(int fd);
// Makes `name` in `dirFd` (as createNew does), proves the room in it and closes it, leaving
// it empty; false with `error` saying why not, and then no file of ours is left there.
bool madeWithRoom(int dirFd, const std::string& name, std::string& error);

}  // namespace qjrecord
