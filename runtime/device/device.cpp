/*
 * Keeps one unowned pointer to the current device; device() dereferences it, so setDevice comes
 * first.
 */
#include "device/device.h"

namespace qj {

namespace {
Device* current = nullptr;
}

Device& device() { return *current; }
bool hasDevice() { return current != nullptr; }
void setDevice(Device* d) { current = d; }

void endProgram(int code, bool stopped) { throw ProgramEnded{code, stopped}; }

}  // namespace qj
