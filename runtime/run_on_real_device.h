// Running a deliverable's main routine on the backend the table picks
// (run_on_real_device.cpp); returns its exit code.
#pragma once

namespace qj {

int runOnRealDevice(int (*entry)());

}  // namespace qj
