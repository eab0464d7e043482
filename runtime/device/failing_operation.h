// The operations a run can be told to fail, so that the programs' failure paths can be
// tried (the recorder's --fail, the monkey sweep): every operation of the contract whose
// failure a program can meet, by its contract name.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qj {

enum class FailingOperation {
  InitSpriteSystem,
  InitKeyboardInput,
  InitMouseInput,
  InitSprite3DSystem,
  LoadFontFace,
  MakeSprite,
  MakeSprite3D,
  Begin3DPass,
  OpenFullScreen,
  OpenAppWindow,
  MakeImage,
  BeginGadgetList,
  MakeImageView,
  GetDC,
  BitBlt,
};

inline constexpr std::array<std::string_view, 15> kFailingOperationNames = {
    "InitSpriteSystem", "InitKeyboardInput", "InitMouseInput", "InitSprite3DSystem", "LoadFontFace",
    "MakeSprite",       "MakeSprite3D",      "Begin3DPass",    "OpenFullScreen",     "OpenAppWindow",
    "MakeImage",        "BeginGadgetList",   "MakeImageView",  "GetDC",              "BitBlt",
};
static_assert(kFailingOperationNames.size() == static_cast<std::size_t>(FailingOperation::BitBlt) + 1,
              "one name for each failing operation");

constexpr std::string_view nameOf(FailingOperation operation) {
  return kFailingOperationNames[static_cast<std::size_t>(operation)];
}

// The operation of that contract name; empty for any other text.
constexpr std::optional<FailingOperation> failingOperationNamed(std::string_view name) {
  for (std::size_t i = 0; i < kFailingOperationNames.size(); ++i)
    if (kFailingOperationNames[i] == name) return static_cast<FailingOperation>(i);
  return std::nullopt;
}

}  // namespace qj
