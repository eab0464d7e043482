#include "animation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/quoted_names.h"
#include "output_files.h"

namespace qjrecord {

namespace {

// Lossy at this quality keeps a few seconds of any program's preview under 2 MB.
constexpr float kQuality = 70.0f;
constexpr int kMethod = 4;  // libwebp's balance of speed and size
constexpr std::uint64_t kShortestFrameMs = 16;

std::string systemError(const std::string& path, int code) {
  return qj::printableName(path) + ": " + std::strerror(code);
}

// The picture divided by `scale` on each axis into packed RGB, each pixel the mean of
// its scale x scale block, on a canvas of `width` x `height` (black where it is bigger).
std::vector<std::uint8_t> scaledRgb(const qj::Surface& picture, int scale, int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0);
  const int w = std::min(width, picture.width / scale), h = std::min(height, picture.height / scale);
  const int area = scale * scale;
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int sy = y * scale; sy < (y + 1) * scale; ++sy) {
      const std::uint8_t* row = picture.row(sy);
      for (int x = 0; x < w; ++x) {
        std::uint32_t* sum = &sums[static_cast<std::size_t>(x) * 3];
        for (int sx = x * scale; sx < (x + 1) * scale; ++sx) {
          std::uint32_t pixel = 0;
          if (picture.bytesPerPixel() == 4) {
            std::memcpy(&pixel, row + static_cast<std::size_t>(sx) * 4, 4);
          } else {
            std::uint16_t p16 = 0;
            std::memcpy(&p16, row + static_cast<std::size_t>(sx) * 2, 2);
            pixel = p16;
          }
          std::uint8_t r, g, b;
          qj::rgbOfPixel(picture.format, pixel, r, g, b);
          sum[0] += r;
          sum[1] += g;
          sum[2] += b;
        }
      }
    }
    std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int i = 0; i < w * 3; ++i) out[i] = static_cast<std::uint8_t>((sums[static_cast<std::size_t>(i)] + area / 2) / area);
  }
  return rgb;
}

}  // namespace

int animationScale(int width, int height) {
  const int byWidth = (width + kAnimationMaxWidth - 1) / kAnimationMaxWidth;
  const int byHeight = (height + kAnimationMaxHeight - 1) / kAnimationMaxHeight;
  return std::max({1, byWidth, byHeight});
}

struct AnimationFile::Encoder {
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config{};
  int width = 0, height = 0, scale = 1;
  ~Encoder() {
    if (encoder) WebPAnimEncoderDelete(encoder);
  }
};

AnimationFile::AnimationFile() = default;

AnimationFile::~AnimationFile() {
  if (dirFd_ >= 0) {
    if (!finished_ && temporary_) ::unlinkat(dirFd_, temporary_->name().c_str(), 0);
    ::close(dirFd_);
  }
}

bool AnimationFile::open(const std::string& path, std::string& error) {
  path_ = path;
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string named = "cannot write the animation " + qj::quotedName(path, '"');
  struct stat info {};
  if (name_.empty() || name_ == "." || name_ == ".." ||
      (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    error = named + ": it names a directory";
    return false;
  }
  // What is there is replaced by the finished file: a regular file, or a link (the link
  // itself, never what it names) unless it names a device, a FIFO or a socket, which
  // the user may be reading from.
  if (::lstat(path.c_str(), &info) == 0) {
    struct stat target {};
    const bool link = S_ISLNK(info.st_mode);
    if (link && ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
      error = named + ": it is a link to " + kindOf(target.st_mode) + "; only a regular file is replaced";
      return false;
    }
    if (!link && !S_ISREG(info.st_mode)) {
      error = named + ": it is " + kindOf(info.st_mode) + "; only a regular file is replaced";
      return false;
    }
  }
  dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) {
    error = named + ": " + std::strerror(errno);
    return false;
  }
  // The temporary file is made now, with a frame's worth of bytes written and taken
  // back, so that a folder that takes no file or a full disk is found before the run.
  temporary_.emplace(dirFd_, "." + name_ + ".part");
  std::string why;
  const bool made = madeWithRoom(dirFd_, temporary_->name(), why);
  if (!made) {
    error = named + ": " + why;
    temporary_.reset();
    ::close(dirFd_);
    dirFd_ = -1;
    return false;
  }
  return true;
}

bool AnimationFile::add(const qj::Surface& picture, std::uint64_t virtualMicros, std::string& error) {
  if (picture.empty()) return true;
  if (!encoder_) {
    auto made = std::make_unique<Encoder>();
    made->scale = animationScale(picture.width, picture.height);
    made->width = std::max(1, picture.width / made->scale);
    made->height = std::max(1, picture.height / made->scale);
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&made->config)) {
      error = qj::printableName(path_) + ": the WebP library does not match its headers";
      return false;
    }
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0xFF000000;
    made->config.quality = kQuality;
    made->config.method = kMethod;
    made->encoder = WebPAnimEncoderNew(made->width, made->height, &options);
    if (!made->encoder) {
      error = qj::printableName(path_) + ": cannot start the WebP encoder";
      return false;
    }
    encoder_ = std::move(made);
    firstMicros_ = virtualMicros;
  }
  // Each frame shows for the run's time until the next, in whole milliseconds, but at
  // least a retrace: viewers show much shorter frames far longer, not shorter.
  const std::uint64_t virtualMs = (virtualMicros - std::min(virtualMicros, firstMicros_)) / 1000;
  const std::uint64_t interval = frames_ == 0 ? 0 : std::max<std::uint64_t>(kShortestFrameMs, virtualMs - lastVirtualMs_);
  const int ms = static_cast<int>(std::min<std::uint64_t>(std::uint64_t(std::max(lastMs_, 0)) + interval, 1u << 30));

  std::vector<std::uint8_t> rgb = scaledRgb(picture, encoder_->scale, encoder_->width, encoder_->height);
  WebPPicture frame;
  if (!WebPPictureInit(&frame)) {
    error = qj::printableName(path_) + ": the WebP library does not match its headers";
    return false;
  }
  frame.width = encoder_->width;
  frame.height = encoder_->height;
  frame.use_argb = 1;
  bool ok = WebPPictureImportRGB(&frame, rgb.data(), encoder_->width * 3) &&
            WebPAnimEncoderAdd(encoder_->encoder, &frame, ms, &encoder_->config);
  WebPPictureFree(&frame);
  if (!ok) {
    error = qj::printableName(path_) + ": " + WebPAnimEncoderGetError(encoder_->encoder);
    return false;
  }
  previousMs_ = lastMs_;
  lastMs_ = ms;
  lastVirtualMs_ = virtualMs;
  ++frames_;
  return true;
}

bool AnimationFile::finish(std::string& error) {
  if (dirFd_ < 0) return false;
  if (!encoder_) {
    error = qj::printableName(path_) + ": no frame to animate";
    return false;
  }
  // The last frame shows as long as the one before it (a tenth of a second when alone).
  const int lastDuration = previousMs_ >= 0 ? lastMs_ - previousMs_ : 100;
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder_->encoder, nullptr, lastMs_ + lastDuration, nullptr) ||
      !WebPAnimEncoderAssemble(encoder_->encoder, &data)) {
    error = qj::printableName(path_) + ": " + WebPAnimEncoderGetError(encoder_->encoder);
    return false;
  }
  const int fd = ::openat(dirFd_, temporary_->name().c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  bool ok = fd >= 0 && writeAll(fd, std::string_view(reinterpret_cast<const char*>(data.bytes), data.size));
  int code = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  WebPDataClear(&data);
  if (!ok) {
    error = systemError(path_, code);
    return false;
  }
  // rename replaces a link planted at the final name; it never writes through it.
  const std::string why = whyNotReplaceable(dirFd_, name_);
  if (!why.empty()) {
    error = qj::printableName(path_) + " " + why;
    return false;
  }
  if (::renameat(dirFd_, temporary_->name().c_str(), dirFd_, name_.c_str()) != 0) {
    error = systemError(path_, errno);
    return false;
  }
  finished_ = true;
  return true;
}

}  // namespace qjrecord
