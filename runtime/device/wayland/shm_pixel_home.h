// A surface's pixels in the very buffers the compositor reads: the program draws into one
// wl_shm buffer (the backing), which a present hands to the compositor as it stands. The
// compositor reads a committed buffer until another replaces it, so the backing then
// moves under the surface's address: a released buffer's mapping takes its place, after
// it has taken over the rows the frames since its own last turn changed. Those rows are
// found by comparing the backing with the buffer the compositor shows, which also tells
// the compositor the rows it must read again.
#pragma once

#include <memory>
#include <vector>

#include "core/pixel_home.h"
#include "core/surface.h"
#include "device/wayland/row_set.h"
#include "device/wayland/shm_buffers.h"

struct wl_shm;

namespace qj {

class ShmPixelHome final : public PixelHome {
 public:
  ~ShmPixelHome() override;

  // A home of width x height Rgb888 pixels with its first buffer (black); nullptr when
  // the memory or the compositor's buffer cannot be had. Without `shm`, memory alone
  // (see ShmBuffer::make). Without `keepPlaces` the mappings move through free ranges, as
  // where the kernel cannot keep the range a mapping leaves.
  static std::shared_ptr<ShmPixelHome> make(wl_shm* shm, int width, int height, bool keepPlaces = true);

  bool holds(const Surface& s) const {
    return s.storage.data() == bytes() && s.width == width_ && s.height == height_ &&
           s.format == PixelFormat::Rgb888 && s.pitch == width_ * 4;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  ShmBuffer& backing() { return *buffers_[backing_]; }

  // Something else was shown on the surface since this home's last present.
  void forgetShown() { shown_ = kNone; }
  // The rows of the backing that differ from what the compositor shows: all of them when
  // it shows none of this home's buffers.
  RowSet changedSinceShown() const;
  // The backing was committed with `damage` (the rows changed since the last present):
  // it is shown now, the other buffers are that much further behind.
  void noteCommitted(const RowSet& damage);
  // A released buffer other than the backing, made when there is none and fewer than
  // kMost exist (`mayMake`); nullptr when none can be had now.
  ShmBuffer* spare(wl_shm* shm, bool mayMake);
  // `spare` takes over the rows it lacks and goes under the surface's address; the old
  // backing keeps its memory elsewhere. False (nothing changed) when the mappings cannot
  // be moved.
  bool moveTo(ShmBuffer& spare);
  // The compositor's buffers go (before the window or the connection); the surface keeps
  // its memory.
  void detach();
  std::size_t buffers() const { return buffers_.size(); }

  static constexpr std::size_t kMost = 3;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  ShmPixelHome(std::unique_ptr<ShmBuffer> first, int width, int height);

  int width_, height_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  bool moveKeepingPlaces(ShmBuffer& old, std::size_t next);
  bool moveThroughHoles(ShmBuffer& old, ShmBuffer& spare);
  void releasePlace();

  std::vector<RowSet> behind_;  // per buffer: rows where it may differ from the backing's last present
  // Per buffer: the range its mapping stays in while it is not the backing, kept ours when
  // it is (see moveKeepingPlaces); nullptr: none yet.
  std::vector<std::uint8_t*> places_;
  bool placesKept_ = true;  // false: the kernel cannot keep a range a mapping leaves
  std::size_t backing_ = 0;
  std::size_t shown_ = kNone;  // the buffer the compositor shows, when it is one of ours
  bool detached_ = false;
};

}  // namespace qj
