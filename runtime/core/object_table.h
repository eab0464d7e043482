// Numbered runtime objects (sprites, fonts, windows, files): the program picks the
// number, or passes -1 for the lowest free one from 1.
#pragma once

#include <map>
#include <memory>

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
    auto& slot = objects_[number];
    slot = std::make_unique<T>();
    return slot.get();
  }
  T* find(int number) {
    auto it = objects_.find(number);
    return it == objects_.end() ? nullptr : it->second.get();
  }
  const T* find(int number) const {
    auto it = objects_.find(number);
    return it == objects_.end() ? nullptr : it->second.get();
  }
  void drop(int number) { objects_.erase(number); }
  void clear() { objects_.clear(); }
  template <class F>
  void forEach(F f) {
    for (auto& [number, object] : objects_) f(number, *object);
  }

 private:
  int lowestFree() const {
    // New numbers start at 1 so that none reads as a failure.
    int n = 1;
    for (auto it = objects_.lower_bound(1); it != objects_.end() && it->first == n; ++it) ++n;
    return n;
  }
  std::map<int, std::unique_ptr<T>> objects_;
};

}  // namespace qj
