// The device pixels a window covers at a fractional scale: as the compositor sizes the
// surface's buffer (the logical size times the scale, rounded half up).
#include <gtest/gtest.h>

#include "device/wayland/surface_scale.h"

TEST(SurfaceScale, DeviceLengthsAtFractionalScales) {
  const struct {
    int logical, scale120, device;
  } cases[] = {
      {800, 120, 800},  {800, 240, 1600}, {800, 180, 1200}, {600, 150, 750},
      {801, 150, 1001},  // 1001.25
      {802, 150, 1003},  // 1002.5, half up
      {7, 210, 12},      // 12.25
      {1, 144, 1},       {0, 180, 0},     {16384, 360, 49152},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qj::deviceLength(c.logical, c.scale120), c.device) << c.logical << " at " << c.scale120 << "/120";
}
