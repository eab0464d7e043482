// One encoding for every handle and drawing target a program holds (screens, sprites,
// images, windows, fonts, the desktop): the kind in bits 24..30 and the object's number (0..2^20-1)
// below. A handle is never 0, never negative and never a small number, and it fits in
// 32 bits wherever a pointer is that wide.
#pragma once

#include <cstdint>

#include "quickjolt/quickjolt.h"

namespace qj {

enum class HandleKind : std::uint8_t {
  None = 0,
  ScreenBack = 1,   // the open screen's back buffer (number 0)
  ScreenFront = 2,  // the open full screen's visible front buffer (number 0)
  Sprite = 3,
  Image = 4,
  Window = 5,       // an application window; its surface is the client area
  Font = 6,
  Desktop = 7,      // the whole desktop (number 0): a source of pixels, no surface
};
inline constexpr int kHandleKinds = 8;

inline constexpr int kHandleKindShift = 24;
inline constexpr std::uint32_t kHandleNumberMask = (1u << 20) - 1;

inline Handle encodeHandle(HandleKind kind, int number) {
  return static_cast<Handle>((static_cast<std::uint32_t>(kind) << kHandleKindShift) |
                             (static_cast<std::uint32_t>(number) & kHandleNumberMask));
}

struct DecodedHandle {
  HandleKind kind = HandleKind::None;
  int number = 0;
};

// The kind and number a handle names; kind None for anything that is not a handle.
inline DecodedHandle decodeHandle(Handle handle) {
  if (handle <= 0 || handle > 0x7FFFFFFF) return {};
  const auto value = static_cast<std::uint32_t>(handle);
  const std::uint32_t kind = value >> kHandleKindShift;
  if (kind == 0 || kind >= kHandleKinds || (value & ~((kind << kHandleKindShift) | kHandleNumberMask)))
    return {};
  return {static_cast<HandleKind>(kind), static_cast<int>(value & kHandleNumberMask)};
}

}  // namespace qj
