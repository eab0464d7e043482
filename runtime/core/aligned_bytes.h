// Byte storage for pixels whose start suits the CPU's wide copies: every buffer starts on
// a 64-byte (cache line) boundary, and buffers of a whole frame's size on a page. The C
// library's own large allocations start 16 bytes past a page, where its row copies and a
// window system's uploads run many times slower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/pixel_home.h"

namespace qj {

inline constexpr std::size_t kPixelRowAlignment = 64;
inline constexpr std::size_t kFramePageAlignment = 4096;
// From this size on a buffer is taken for a frame (the C library maps it from the system).
inline constexpr std::size_t kFrameSizedBytes = 128 * 1024;

// Frame-sized blocks, page-aligned. A block given back is kept for the next request of the
// same size (a few of them, up to kKeptFrameBytes in all): a program that makes and drops
// an image every frame would otherwise have the system map, zero and unmap its pages every
// frame, as the C library hands page-aligned blocks of this size back to it at once.
inline constexpr std::size_t kKeptFrameBytes = 32 << 20;
// A zeroed block of `bytes`, on a page.
void* takeFrameBlock(std::size_t bytes);
void giveBackFrameBlock(void* block, std::size_t bytes);
// Copies `bytes` from storage the allocator made without a home (`from`) to `to`, and
// hands a frame block's pages back to the system as they are copied (they read as zero
// after), so that a picture moving to other memory is never held twice over.
void moveOutOfHeapStorage(std::uint8_t* to, std::uint8_t* from, std::size_t bytes);

// An allocator may be given a PixelHome: storage of exactly the home's size is then made
// in it. The home goes along when storage is moved, never when it is copied (a copy of a
// surface lives on the heap).
//
// Storage always comes zeroed (fresh pages from the system, or written over when reused),
// so value-initialising it writes nothing: a black surface's pages are not touched until
// something draws on them, and one never drawn on holds no memory. (Growing a vector
// within the capacity it has therefore keeps what those bytes held: pixel storage is
// sized once.)
template <class T>
struct AlignedAllocator {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using propagate_on_container_copy_assignment = std::false_type;
  using is_always_equal = std::false_type;

  AlignedAllocator() = default;
  explicit AlignedAllocator(std::shared_ptr<PixelHome> pixelHome) : home(std::move(pixelHome)) {}
  template <class U>
  AlignedAllocator(const AlignedAllocator<U>& other) : home(other.home) {}  // NOLINT: rebinding

  static constexpr std::align_val_t alignmentFor(std::size_t bytes) {
    return std::align_val_t{bytes >= kFrameSizedBytes ? kFramePageAlignment : kPixelRowAlignment};
  }
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (home)
      if (std::uint8_t* inHome = home->occupy(bytes)) return reinterpret_cast<T*>(inHome);
    if (bytes >= kFrameSizedBytes) return static_cast<T*>(takeFrameBlock(bytes));
    void* block = ::operator new(bytes, alignmentFor(bytes));
    std::memset(block, 0, bytes);
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (home && reinterpret_cast<std::uint8_t*>(p) == home->bytes()) return home->vacate();
    if (bytes >= kFrameSizedBytes) return giveBackFrameBlock(p, bytes);
    ::operator delete(p, alignmentFor(bytes));
  }
  AlignedAllocator select_on_container_copy_construction() const { return AlignedAllocator(); }

  // The storage is zero already: value-initialised elements are left as they are.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const AlignedAllocator<U>& other) const { return home == other.home; }

  std::shared_ptr<PixelHome> home;  // empty: the heap
};

using AlignedBytes = std::vector<std::uint8_t, AlignedAllocator<std::uint8_t>>;

// Hands the pages of frame-sized storage back to the system, which counts none of them
// until they are written again: the storage then reads as zero. Smaller storage, on pages
// the C library shares out, and storage in a home keep theirs.
void letPagesGo(AlignedBytes& storage);

}  // namespace qj
