// Numbered runtime objects (sprites, fonts, windows, files): the program picks the
// number, or passes -1 for the lowest free one from 1.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace qj {

inline constexpr int kMaxObjectNumber = 1 << 20;

template <class T>
class ObjectTable {
 public:
  // The slot for `number` (or the lowest free number for -1), replacing what was
  // there; nullptr for a number out of range. `number` receives the one used.
  T* create(int& number) {
    if (number == -1) number = lowestFree();
    if (number < 0 || number >= kMaxObjectNumber) return nullptr;
    auto& slot = slotFor(number);
    slot = std::make_unique<T>();
    return slot.get();
  }
  T* find(int number) {
    return const_cast<T*>(static_cast<const ObjectTable&>(*this).find(number));
  }
  const T* find(int number) const {
    if (number >= 0 && static_cast<std::size_t>(number) < small_.size()) return small_[number].get();
    if (number < kSmallNumbers) return nullptr;
    auto it = large_.find(number);
    return it == large_.end() ? nullptr : it->second.get();
  }
  void drop(int number) {
    if (number >= 0 && static_cast<std::size_t>(number) < small_.size()) small_[number].reset();
    else large_.erase(number);
  }
  void clear() {
    small_.clear();
    large_.clear();
  }
  // In the order of the numbers.
  template <class F>
  void forEach(F f) {
    for (std::size_t n = 0; n < small_.size(); ++n)
      if (small_[n]) f(static_cast<int>(n), *small_[n]);
    for (auto& [number, object] : large_) f(number, *object);
  }

 private:
  // Numbers below this are found by index (the ones programs use, every frame); the
  // rest in a map.
  static constexpr int kSmallNumbers = 4096;

  std::unique_ptr<T>& slotFor(int number) {
    if (number >= kSmallNumbers) return large_[number];
    if (static_cast<std::size_t>(number) >= small_.size()) small_.resize(static_cast<std::size_t>(number) + 1);
    return small_[number];
  }
  int lowestFree() const {
    // New numbers start at 1 so that none reads as a failure.
    int n = 1;
    while (find(n)) ++n;
    return n;
  }
  std::vector<std::unique_ptr<T>> small_;  // by number, up to the highest one made
  std::map<int, std::unique_ptr<T>> large_;
};

}  // namespace qj
