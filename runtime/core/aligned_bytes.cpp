/*
 * Hands out page-aligned blocks, reusing one given back earlier if its size is exactly the one
 * asked for and going to operator new otherwise. One mutex guards the slots and their byte total.
 */
#include "core/aligned_bytes.h"

#include <array>
#include <mutex>
#include <utility>

namespace qj {

namespace {

constexpr std::align_val_t kFrameAlignment{kFramePageAlignment};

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

void* takeFrameBlock(std::size_t bytes) {
  if (void* block = keptBlocks().take(bytes)) return block;
  return ::operator new(bytes, kFrameAlignment);
}

void giveBackFrameBlock(void* block, std::size_t bytes) {
  // A block that is not kept must be freed with the alignment it was allocated with.
  if (!keptBlocks().keep(block, bytes)) ::operator delete(block, kFrameAlignment);
}

}  // namespace qj
