// The state of one run of a program, in one place: the surface table and one state
// object per area of the runtime. A run starts with fresh state and ends by releasing
// it, so that programs can run one after another in one process (the tests and the
// recorder do). A program that keeps state of its own resets it in its entry function.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/surface_table.h"

namespace qj {

// The areas, in the order their state is released at the end of a run.
enum class Area : std::uint8_t { Console, Files, Graphics, Windows, Input, Random, System, Count };

// An area's state derives from this and names its slot: `static constexpr Area kArea`.
// Its destructor releases what the area holds (windows, the terminal, files).
class AreaState {
 public:
  virtual ~AreaState() = default;
};

class RuntimeState {
 public:
  explicit RuntimeState(std::uint32_t seed) : seed_(seed) {}
  ~RuntimeState() { release(); }
  RuntimeState(const RuntimeState&) = delete;
  RuntimeState& operator=(const RuntimeState&) = delete;

  // Releases the areas in their order, then every surface. The state stays current
  // meanwhile, so an area may still find the surfaces while it lets go.
  void release();

  std::uint32_t seed() const { return seed_; }  // of the random numbers
  SurfaceTable& surfaces() { return surfaces_; }

  // The area's state, made on first use.
  template <class State>
  State& area() {
    std::unique_ptr<AreaState>& slot = areas_[static_cast<std::size_t>(State::kArea)];
    if (!slot) slot = std::make_unique<State>();
    return static_cast<State&>(*slot);
  }
  // The area's state, nullptr before its first use.
  template <class State>
  State* areaIfMade() {
    return static_cast<State*>(areas_[static_cast<std::size_t>(State::kArea)].get());
  }

 private:
  std::uint32_t seed_;
  SurfaceTable surfaces_;
  std::array<std::unique_ptr<AreaState>, static_cast<std::size_t>(Area::Count)> areas_;
};

namespace detail {
extern RuntimeState* runningState;  // the current run's, nullptr outside one
RuntimeState& startDefaultRuntime();
}  // namespace detail

// The running program's state. Outside a run (a unit test that draws without starting
// one) a run with seed 1 is started on first use. Inline: every call of the API asks for it.
inline RuntimeState& runtime() {
  return detail::runningState ? *detail::runningState : detail::startDefaultRuntime();
}

void startRuntime(std::uint32_t seed);  // fresh state for a run
void stopRuntime();                     // releases everything the run made

}  // namespace qj
