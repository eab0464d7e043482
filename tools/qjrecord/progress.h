// The progress of a long recording, on standard error when that is a terminal: after the
// first second of real time, one line rewritten in place four times a second, wiped at
// the end so that the terminal is left as it was.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace qjrecord {

class Progress {
 public:
  Progress(std::ostream& terminal, std::string program, int frames)
      : terminal_(terminal), program_(std::move(program)), frames_(frames), start_(Clock::now()) {}

  void frameShown(int number) {
    const Clock::time_point now = Clock::now();
    if (now - start_ < kQuietStart || now - lastShown_ < kEvery) return;
    lastShown_ = now;
    const std::string line = "qjrecord: " + program_ + " frame " + std::to_string(number) + " of " +
                             std::to_string(frames_);
    terminal_ << "\r" << line << std::string(shownWidth_ > line.size() ? shownWidth_ - line.size() : 0, ' ')
              << std::flush;
    shownWidth_ = line.size();
  }

  void finish() {
    if (shownWidth_ > 0) terminal_ << "\r" << std::string(shownWidth_, ' ') << "\r" << std::flush;
    shownWidth_ = 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuietStart{1000}, kEvery{250};
  std::ostream& terminal_;
  std::string program_;
  int frames_;
  Clock::time_point start_, lastShown_{};
  std::size_t shownWidth_ = 0;
};

}  // namespace qjrecord
