// The recorder's temporary files (".frame-00001.png.part", ".NAME.webp.part"): each is
// registered before it is made and forgotten once it has been renamed into place or
// removed, so that a signal that ends the recorder (SIGINT, SIGTERM, SIGHUP) finds and
// removes the ones that are still there. The recorder then ends by that same signal.
#pragma once

#include <string>

namespace qjrecord {

// Removes the registered files on SIGINT, SIGTERM and SIGHUP, then ends the process by
// the signal as it would have ended without this. Once per process is enough.
void removeTemporariesOnSignals();

// One registered name in the directory `dirFd`; unregistered when destroyed (the file
// itself is the owner's to rename or remove). At most a few are registered at a time.
class TemporaryName {
 public:
  TemporaryName(int dirFd, const std::string& name);
  ~TemporaryName();
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  int slot_;  // -1 when the table was full or the name too long (then not removed)
};

}  // namespace qjrecord
