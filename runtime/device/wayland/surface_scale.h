// A surface's scale on its outputs in 120ths, the unit of fractional-scale-v1 (240 is an
// output scale of 2, 180 one of 1.5), and the device pixels a logical length covers at it.
#pragma once

namespace qj {

inline constexpr int kScaleUnit = 120;

// round(logical * scale120 / 120), as the compositor sizes a surface's buffer.
inline int deviceLength(int logical, int scale120) {
  return static_cast<int>((static_cast<long long>(logical) * scale120 + kScaleUnit / 2) / kScaleUnit);
}

}  // namespace qj
