#include "device/wayland/shm_pixel_home.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qj {

ShmPixelHome::ShmPixelHome(std::unique_ptr<ShmBuffer> first, int width, int height)
    : PixelHome(first->target().pixels, first->size()), width_(width), height_(height) {
  buffers_.push_back(std::move(first));
  behind_.emplace_back(height);
  places_.push_back(nullptr);  // it starts at the surface's address
}

ShmPixelHome::~ShmPixelHome() { releasePlace(); }

// The backing's place holds no pages, only our claim on it.
void ShmPixelHome::releasePlace() {
  if (places_[backing_]) munmap(places_[backing_], buffers_[backing_]->mappedSize());
  places_[backing_] = nullptr;
}

std::shared_ptr<ShmPixelHome> ShmPixelHome::make(wl_shm* shm, int width, int height, bool keepPlaces) {
  auto first = ShmBuffer::make(shm, width, height, true);
  if (!first) return nullptr;
  std::shared_ptr<ShmPixelHome> home(new ShmPixelHome(std::move(first), width, height));
  home->placesKept_ = keepPlaces;
  return home;
}

RowSet ShmPixelHome::changedSinceShown() const {
  RowSet changed(height_);
  if (shown_ == kNone || shown_ == backing_) {
    changed.addAll();
    return changed;
  }
  const ShmBuffer& now = *buffers_[backing_];
  const ShmBuffer& shown = *buffers_[shown_];
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    if (std::memcmp(now.row(y), shown.row(y), rowBytes) != 0) changed.add(y);
  return changed;
}

void ShmPixelHome::noteCommitted(const RowSet& damage) {
  for (std::size_t i = 0; i < buffers_.size(); ++i)
    if (i != backing_) behind_[i].unite(damage);
  behind_[backing_].clear();
  backing().hand();
  shown_ = backing_;
}

ShmBuffer* ShmPixelHome::spare(wl_shm* shm, bool mayMake) {
  for (std::size_t i = 0; i < buffers_.size(); ++i)
    if (i != backing_ && !buffers_[i]->held()) return buffers_[i].get();
  if (!mayMake || detached_ || buffers_.size() >= kMost) return nullptr;
  auto made = ShmBuffer::make(shm, width_, height_, true);
  if (!made) return nullptr;
  places_.push_back(placesKept_ ? made->target().pixels : nullptr);
  buffers_.push_back(std::move(made));
  behind_.emplace_back(height_);
  behind_.back().addAll();  // black: every row is to be taken over
  return buffers_.back().get();
}

bool ShmPixelHome::moveTo(ShmBuffer& spare) {
  std::size_t next = 0;
  while (next < buffers_.size() && buffers_[next].get() != &spare) ++next;
  if (next == buffers_.size() || next == backing_) return false;
  ShmBuffer& old = backing();
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  for (const RowBand& band : behind_[next].bands())
    std::memcpy(spare.row(band.top), old.row(band.top), rowBytes * static_cast<std::size_t>(band.rows));
  behind_[next].clear();
  bool moved = placesKept_ && moveKeepingPlaces(old, next);
  if (!moved && placesKept_ && errno == EINVAL) {
    // A kernel that cannot keep the ranges: the mappings move through free ones.
    placesKept_ = false;
    releasePlace();
    std::fill(places_.begin(), places_.end(), nullptr);
  }
  if (!moved && !placesKept_) moved = moveThroughHoles(old, spare);
  if (!moved) {
    behind_[next].addAll();
    return false;
  }
  backing_ = next;
  return true;
}

// The old backing's mapping goes back to its place and the spare's leaves its own for the
// surface's address; each range a mapping leaves stays ours, empty, so the surface's
// address is never free for another mapping, and the places need no new claims. Each
// range is on a block's boundary, so the moves go by whole blocks.
bool ShmPixelHome::moveKeepingPlaces(ShmBuffer& old, std::size_t next) {
  std::uint8_t* const at = bytes();
  std::uint8_t*& oldPlace = places_[backing_];
  if (!oldPlace) oldPlace = reserveAddresses(old.mappedSize(), ShmBuffer::kMoveBlock);
  if (!oldPlace) return false;
  if (!old.moveMappingTo(oldPlace, true)) return false;
  if (!buffers_[next]->moveMappingTo(at, true)) {
    const int error = errno;
    if (!old.moveMappingTo(at)) std::abort();  // both mappings where they were before
    oldPlace = nullptr;  // left free by that move
    errno = error;
    return false;
  }
  return true;
}

// The old backing's mapping moves to a new place of its own; the spare's takes the
// surface's address, claimed the instant it is free so that no other mapping can take it.
bool ShmPixelHome::moveThroughHoles(ShmBuffer& old, ShmBuffer& spare) {
  std::uint8_t* const at = bytes();
  const std::size_t length = old.mappedSize();
  std::uint8_t* park = reserveAddresses(length, ShmBuffer::kMoveBlock);
  if (!park) return false;
  if (!old.moveMappingTo(park)) {
    munmap(park, length);
    return false;
  }
  void* claim = mmap(at, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (claim == MAP_FAILED && errno == EEXIST) {
    // Another thread mapped memory there in that instant: the surface's pixels are gone.
    std::fprintf(stderr, "quickjolt: a window's pixels lost their place in memory\n");
    std::abort();
  }
  if (claim != MAP_FAILED && claim != at) munmap(claim, length);  // a kernel that took it as a hint
  if (!spare.moveMappingTo(at)) {
    if (!old.moveMappingTo(at)) std::abort();  // both mappings where they were before
    return false;
  }
  return true;
}

void ShmPixelHome::detach() {
  releasePlace();
  std::unique_ptr<ShmBuffer> kept = std::move(buffers_[backing_]);
  kept->dropBuffer();
  buffers_.clear();
  buffers_.push_back(std::move(kept));
  behind_.assign(1, RowSet(height_));
  places_.assign(1, nullptr);
  backing_ = 0;
  shown_ = kNone;
  detached_ = true;
}

}  // namespace qj
