// Memory that one surface's pixels can live in instead of the heap: a window system's
// shared image, which it reads in place, so that showing the surface copies nothing. The
// device that made it and the surface living in it share it; it is freed with the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qj {

class PixelHome {
 public:
  PixelHome(const PixelHome&) = delete;
  PixelHome& operator=(const PixelHome&) = delete;
  virtual ~PixelHome() = default;

  std::uint8_t* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }
  // True while a surface's storage lives in it (one at a time).
  bool occupied() const { return occupied_; }

  // For the storage allocator: the home's bytes, zeroed, for a request of exactly its size
  // while it is free, else nullptr (the request then goes to the heap).
  std::uint8_t* occupy(std::size_t bytes) {
    if (occupied_ || bytes != size_ || !bytes_) return nullptr;
    if (used_) std::memset(bytes_, 0, size_);
    occupied_ = used_ = true;
    return bytes_;
  }
  void vacate() { occupied_ = false; }

 protected:
  // `bytes` are zero, as fresh shared memory is: the first surface made in them finds them
  // black without writing them.
  PixelHome(std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

 private:
  std::uint8_t* bytes_;
  std::size_t size_;
  bool occupied_ = false;
  bool used_ = false;  // a surface lived here, and may have drawn on the bytes
};

}  // namespace qj
