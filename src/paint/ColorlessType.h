// Which shared grey material a surface wears before paint brings its colours back.
#pragma once

#include <cstdint>
#include <span>

#include "common/ProjectSettings.h"
#include "engine/core/EnumNames.h"

namespace game {

enum class ColorlessType : int32_t { Default = 0, White = 1, Gray = 2, DarkGray = 3 };

inline std::span<const engine::EnumEntry<ColorlessType>> EnumValueNames(ColorlessType) {
  static constexpr engine::EnumEntry<ColorlessType> e[] = {{"Default", ColorlessType::Default},
                                                           {"White", ColorlessType::White},
                                                           {"Gray", ColorlessType::Gray},
                                                           {"DarkGray", ColorlessType::DarkGray}};
  return e;
}

/// The project settings' grey material of a type; any other number gives MaterialColorless.
/// (MaterialColorlessDarkestGray has no type.)
inline const MaterialAsset& ColorlessMaterial(ColorlessType type) {
  switch (type) {
    case ColorlessType::White: return ProjectSettings::MaterialColorlessWhite();
    case ColorlessType::Gray: return ProjectSettings::MaterialColorlessGray();
    case ColorlessType::DarkGray: return ProjectSettings::MaterialColorlessDarkGray();
    case ColorlessType::Default: break;
  }
  return ProjectSettings::MaterialColorless();
}

}  // namespace game
