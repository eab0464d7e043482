// Bringing the runtime's state up for one run of a program and down after it, so that
// several programs can run one after another in one process (tests, the recorder).
#pragma once

#include <cstdint>

namespace qj {

void startRuntime(std::uint32_t seed);  // fresh state; seeds the random numbers
void stopRuntime();                     // releases everything the run created

// Each part of the runtime forgets its state here (declared by the parts).
void resetGraphics();
void resetWindows();
void resetConsole();
void resetFiles();
void seedRandom(std::uint32_t seed);

}  // namespace qj
