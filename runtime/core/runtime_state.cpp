/*
 * Owns the one current RuntimeState, replaced at each start and made on demand by runtime().
 */
#include "core/runtime_state.h"

namespace qj {

namespace {
std::unique_ptr<RuntimeState> current;
}

void RuntimeState::release() {
  for (auto& slot : areas_) slot.reset();
  surfaces_.clear();
}

RuntimeState& runtime() {
  if (!current) current = std::make_unique<RuntimeState>(1);
  return *current;
}

void startRuntime(std::uint32_t seed) {
  stopRuntime();
  current = std::make_unique<RuntimeState>(seed);
}

void stopRuntime() {
  // Released while current still points to it, so area destructors calling runtime() get this
  // state.
  if (current) current->release();
  current.reset();
}

}  // namespace qj
