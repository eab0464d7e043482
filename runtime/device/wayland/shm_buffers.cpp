/*
 * Puts pixels in a memfd, maps it here and passes the same descriptor to the compositor as a
 * wl_shm pool. The ring hands out a buffer that is not held; hand() marks it at commit, and the
 * release listener clears the mark once the connection's events are dispatched. Movable buffers
 * start on a reserved, block-aligned range, so their mapping can later go to another address with
 * the pixels intact.
 */
#include "device/wayland/shm_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <wayland-client.h>

namespace qj {

void ShmBuffer::released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->giveBack(); }

std::uint8_t* reserveAddresses(std::size_t length, std::size_t align) {
  // mmap aligns only to a page, so `align` extra bytes are asked for and both ends trimmed: with a
  // 2 MiB align and a start 0x1000 past a boundary, 0x1ff000 bytes go in front and 0x1000 behind.
  void* range = mmap(nullptr, length + align, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(range);
  const std::uintptr_t at = (start + align - 1) & ~(align - 1);
  const std::uintptr_t end = start + length + align;
  if (at > start) munmap(range, at - start);
  if (end > at + length) munmap(reinterpret_cast<void*>(at + length), end - (at + length));
  return reinterpret_cast<std::uint8_t*>(at);
}

std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, int width, int height, bool movable) {
  // At the limit, 16384 x 16384 x 4 is 1 GiB, which still fits the pool's int32 size.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  const int stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // 1920 x 1080 needs 8294400 bytes, which rounds up to four blocks, 8388608.
  const std::size_t mapped = movable ? (size + kMoveBlock - 1) / kMoveBlock * kMoveBlock : size;
  std::uint8_t* place = movable ? reserveAddresses(mapped, kMoveBlock) : nullptr;
  if (movable && !place) return nullptr;
  const int fd = memfd_create("quickjolt-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(mapped)) != 0) {
    if (fd >= 0) close(fd);
    if (place) munmap(place, mapped);
    return nullptr;
  }
  // The compositor maps it too: a buffer that could shrink under it would fault there.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
  // MAP_FIXED replaces the reservation in one step, so no other mapping can get into the range
  // between.
  void* memory = mmap(place, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | (place ? MAP_FIXED : 0), fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    if (place) munmap(place, mapped);
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> made(new ShmBuffer());
  made->size_ = size;
  made->mapped_ = mapped;
  made->target_ = PixelTarget{static_cast<std::uint8_t*>(memory), width, height, stride, PixelFormat::Rgb888};
  if (!shm) {
    close(fd);
    return made;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(mapped));
  close(fd);  // the pool has its own
  made->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);  // the buffer keeps the memory
  if (!made->buffer_) return nullptr;
  static const wl_buffer_listener listener = {.release = &ShmBuffer::released};
  // The listener keeps the raw pointer, so the object must stay at this address while the
  // wl_buffer lives.
  wl_buffer_add_listener(made->buffer_, &listener, made.get());
  return made;
}

bool ShmBuffer::moveMappingTo(std::uint8_t* address, bool keepRange) {
  const int flags = MREMAP_MAYMOVE | MREMAP_FIXED | (keepRange ? MREMAP_DONTUNMAP : 0);
  void* moved = mremap(target_.pixels, mapped_, mapped_, flags, address);
  if (moved == MAP_FAILED) return false;
  target_.pixels = static_cast<std::uint8_t*>(moved);
  return true;
}

void ShmBuffer::dropBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  buffer_ = nullptr;
  // No release can reach a destroyed wl_buffer, so the mark is cleared here.
  held_ = false;
}

ShmBuffer::~ShmBuffer() {
  // The compositor keeps its own mapping of a buffer it still shows.
  dropBuffer();
  if (target_.pixels) munmap(target_.pixels, mapped_);
}

ShmBuffer* ShmBufferRing::take(wl_shm* shm, int width, int height) {
  // Held buffers of another size go too, so a resize waits for no release; pointers taken to them
  // earlier dangle.
  std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
    return b->target().width != width || b->target().height != height;
  });
  for (auto& b : buffers_)
    if (!b->held()) return b.get();
  if (buffers_.size() >= kMost) return nullptr;
  auto made = ShmBuffer::make(shm, width, height);
  if (!made) return nullptr;
  buffers_.push_back(std::move(made));
  return buffers_.back().get();
}

}  // namespace qj
