#include "core/aligned_bytes.h"

#include <sys/mman.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace qj {

namespace {

// The blocks given back and not yet taken again.
class KeptBlocks {
 public:
  void* take(std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(lock_);
    for (Block& b : blocks_)
      if (b.block && b.bytes == bytes) {
        keptBytes_ -= bytes;
        return std::exchange(b.block, nullptr);
      }
    return nullptr;
  }

  bool keep(void* block, std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(lock_);
    // keptBytes_ is the sum over the filled slots and never passes 32 MiB: with 30 MiB kept, a 3
    // MiB block is refused even if a slot is free.
    if (keptBytes_ + bytes > kKeptFrameBytes) return false;
    for (Block& b : blocks_)
      if (!b.block) {
        b = Block{block, bytes};
        keptBytes_ += bytes;
        return true;
      }
    return false;
  }

 private:
  struct Block {
    void* block = nullptr;
    std::size_t bytes = 0;
  };
  std::mutex lock_;
  std::array<Block, 4> blocks_;
  std::size_t keptBytes_ = 0;
};

// Never destroyed: surfaces owned by other static objects give their blocks back at exit.
KeptBlocks& keptBlocks() {
  static KeptBlocks* kept = new KeptBlocks;
  return *kept;
}

}  // namespace

#if defined(__EMSCRIPTEN__)

// A web page's memory has no pages to map: a frame block comes from the heap, cleared by
// the browser's own fill of the memory (many times faster than the C library's loop).
EM_JS(void, qj_zero_memory, (void* at, std::size_t bytes), { HEAPU8.fill(0, at, at + bytes); });

void* takeFrameBlock(std::size_t bytes) {
  void* block = keptBlocks().take(bytes);
  if (!block) block = ::operator new(bytes, std::align_val_t{kFramePageAlignment});
  qj_zero_memory(block, bytes);
  return block;
}

void giveBackFrameBlock(void* block, std::size_t bytes) {
  if (!keptBlocks().keep(block, bytes)) ::operator delete(block, std::align_val_t{kFramePageAlignment});
}

void moveOutOfHeapStorage(std::uint8_t* to, std::uint8_t* from, std::size_t bytes) { std::memcpy(to, from, bytes); }

void letPagesGo(AlignedBytes&) {}

#else

// The pages of a frame block are the system's once copied: the block is page-aligned.
// Smaller storage is the C library's, and only copied.
void moveOutOfHeapStorage(std::uint8_t* to, std::uint8_t* from, std::size_t bytes) {
  if (bytes < kFrameSizedBytes) {
    std::memcpy(to, from, bytes);
    return;
  }
  constexpr std::size_t kBand = 256 * 1024;
  for (std::size_t done = 0; done < bytes; done += kBand) {
    const std::size_t band = std::min(kBand, bytes - done);
    std::memcpy(to + done, from + done, band);
    const std::size_t wholePages = band / kFramePageAlignment * kFramePageAlignment;
    if (wholePages) ::madvise(from + done, wholePages, MADV_DONTNEED);
  }
}

void letPagesGo(AlignedBytes& storage) {
  const auto& home = storage.get_allocator().home;
  if (storage.size() < kFrameSizedBytes || (home && storage.data() == home->bytes())) return;
  ::madvise(storage.data(), storage.size() / kFramePageAlignment * kFramePageAlignment, MADV_DONTNEED);
}

// Frame blocks are mapped from the system, which hands out zeroed pages and counts none
// of them until they are written; a kept block was written, and is zeroed when taken again.
void* takeFrameBlock(std::size_t bytes) {
  if (void* block = keptBlocks().take(bytes)) return std::memset(block, 0, bytes);
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void giveBackFrameBlock(void* block, std::size_t bytes) {
  if (!keptBlocks().keep(block, bytes)) ::munmap(block, bytes);
}

#endif

}  // namespace qj
