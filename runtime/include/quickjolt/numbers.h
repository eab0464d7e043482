// The collection's number rules in one place: 32-bit float state computed in double
// precision, and conversion to integers rounded to nearest with ties to even.
#pragma once

#include <cmath>
#include <cstdint>

namespace qj {

// Stores a double-precision result into a 32-bit float variable.
inline float toFloat(double value) { return static_cast<float>(value); }

// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
// Out-of-range values and NaN saturate instead of being undefined.
inline std::int32_t roundEven(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace qj
