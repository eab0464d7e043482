// The animated preview (--animate FILE): the recorded pictures as one animated WebP,
// each frame shown for the virtual time until the next (16 ms at least), looping for ever. Frames are
// scaled down by the smallest whole factor that brings them within 640 x 480 (each
// pixel the mean of its block), so that a preview stays small; a frame whose size
// differs from the first one's is placed at the top-left of the first one's canvas.
// The file is written under a temporary name beside it and renamed when complete.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/surface.h"
#include "temporary_files.h"

namespace qjrecord {

inline constexpr int kAnimationMaxWidth = 640, kAnimationMaxHeight = 480;

// The whole factor a picture of that size is divided by.
int animationScale(int width, int height);

class AnimationFile {
 public:
  AnimationFile();
  AnimationFile(const AnimationFile&) = delete;
  AnimationFile& operator=(const AnimationFile&) = delete;
  ~AnimationFile();  // an unfinished file is removed

  // Proves that the file can be made (its folder exists and has room for a frame, and
  // nothing but a regular file or a link to one is at its name); false with `error`
  // saying why not.
  bool open(const std::string& path, std::string& error);
  // One more frame, shown at `virtualMicros` of the run's clock; false with `error` when
  // the encoder fails.
  bool add(const qj::Surface& picture, std::uint64_t virtualMicros, std::string& error);
  // Encodes the animation and moves it into place; false with `error` when it cannot
  // (no frame at all is an error too: an empty animation is no picture).
  bool finish(std::string& error);

  int frames() const { return frames_; }

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
  std::string path_, name_;                 // name_: the file's name in its folder
  std::optional<TemporaryName> temporary_;  // from open on
  int dirFd_ = -1;
  int frames_ = 0;
  std::uint64_t firstMicros_ = 0;
  int lastMs_ = -1, previousMs_ = -1;
  std::uint64_t lastVirtualMs_ = 0;
  bool finished_ = false;
};

}  // namespace qjrecord
