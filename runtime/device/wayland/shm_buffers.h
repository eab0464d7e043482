// A window's pixel buffers in memory shared with the compositor (a memfd each): the
// compositor reads a buffer after it is committed until it releases it, so a frame is
// written only into a released one. A few are kept and reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/common/frame_scaler.h"

struct wl_buffer;
struct wl_shm;

namespace qj {

class ShmBuffer {
 public:
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;
  ~ShmBuffer();

  // A buffer of width x height 32-bit pixels (x8r8g8b8, as Rgb888 lays them out), black;
  // nullptr when the memory or the compositor's buffer cannot be had. Without `shm` the
  // memory alone is made (no compositor sees it: for tests of what is kept in it). A
  // `movable` buffer is mapped in whole blocks of kMoveBlock at a block's boundary (see
  // moveMappingTo); the memory past the pixels is never touched and so takes none.
  static std::unique_ptr<ShmBuffer> make(wl_shm* shm, int width, int height, bool movable = false);

  // What one entry of the page tables' middle level maps: a mapping of whole blocks at
  // their boundaries moves by one entry a block, not one a page.
  static constexpr std::size_t kMoveBlock = std::size_t{2} << 20;

  wl_buffer* buffer() const { return buffer_; }
  const PixelTarget& target() const { return target_; }
  std::uint8_t* row(int y) const { return target_.pixels + static_cast<std::size_t>(y) * target_.pitch; }
  std::size_t size() const { return size_; }  // the pixels' bytes
  std::size_t mappedSize() const { return mapped_; }
  bool held() const { return held_; }
  // Committed: the compositor reads it until its release.
  void hand() { held_ = true; }
  // The compositor's release (its listener calls it).
  void giveBack() { held_ = false; }
  // Moves our mapping of the memory to `address` (a range of mappedSize(), whatever is
  // there goes): the pages and their table entries move along, nothing is copied. With
  // `keepRange` the range left stays ours, mapped with no pages in it, so that nothing
  // else can be mapped there; false with errno EINVAL where the kernel cannot do that.
  bool moveMappingTo(std::uint8_t* address, bool keepRange = false);
  // The compositor's buffer goes (before the connection does); the memory stays mapped.
  void dropBuffer();

  // Where the picture stood when the bars around it were last painted in it.
  PictureRect barsFor;
  bool barsPainted = false;  // false: never, or painted over since

 private:
  ShmBuffer() = default;
  static void released(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  PixelTarget target_;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
  bool held_ = false;
};

// `length` bytes of addresses on an `align` boundary (a power of two), reserved: no access,
// no memory; nullptr when none are free.
std::uint8_t* reserveAddresses(std::size_t length, std::size_t align);

class ShmBufferRing {
 public:
  // A released buffer of the size, made when all are held and fewer than kMost exist;
  // nullptr when none can be had now (wait for a release and ask again). Buffers of
  // another size are let go.
  ShmBuffer* take(wl_shm* shm, int width, int height);
  void clear() { buffers_.clear(); }
  // Every buffer's bars are painted again at its next present (their colour changed).
  void forgetBars() {
    for (auto& b : buffers_) b->barsPainted = false;
  }
  std::size_t size() const { return buffers_.size(); }

  static constexpr std::size_t kMost = 3;

 private:
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace qj
