#include "temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace qjrecord {

namespace {

// A fixed table, so that the signal handler reads it without taking a lock or memory.
struct Slot {
  std::atomic<bool> used{false};
  int dirFd = -1;
  char name[NAME_MAX + 1] = {};
};
constexpr int kSlots = 8;
Slot slots[kSlots];

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeAndEnd(int signal) {
  for (Slot& slot : slots)
    if (slot.used.load()) ::unlinkat(slot.dirFd, slot.name, 0);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void removeTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  // While one signal's handler runs, the others wait: the files are removed once.
  for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kEndingSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

TemporaryName::TemporaryName(int dirFd, const std::string& name) : name_(name), slot_(-1) {
  if (name.size() > NAME_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = slots[i];
    if (slot.used.load()) continue;
    slot.dirFd = dirFd;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.used.store(true);
    slot_ = i;
    return;
  }
}

TemporaryName::~TemporaryName() {
  if (slot_ >= 0) slots[slot_].used.store(false);
}

}  // namespace qjrecord
