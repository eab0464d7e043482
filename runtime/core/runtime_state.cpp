/*
 * Owns the current run through a unique_ptr, with a raw pointer beside it for the inline runtime()
 * to read.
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

namespace detail {

RuntimeState* runningState = nullptr;

RuntimeState& startDefaultRuntime() {
  startRuntime(1);
  return *runningState;
}

}  // namespace detail

void startRuntime(std::uint32_t seed) {
  stopRuntime();
  current = std::make_unique<RuntimeState>(seed);
  detail::runningState = current.get();
}

void stopRuntime() {
  // Released while runningState is still set: an area calling runtime() as it goes would otherwise
  // start a new run.
  if (current) current->release();
  detail::runningState = nullptr;
  current.reset();
}

}  // namespace qj
