// What kind of level a campaign entry is: the level progress widget marks boss, gift and
// weapon levels.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"

namespace game {

enum class SceneLevelType : int32_t { Nothing = 0, Boss = 1, Gift = 2, Weapon = 3 };

inline std::span<const engine::EnumEntry<SceneLevelType>> EnumValueNames(SceneLevelType) {
  static constexpr engine::EnumEntry<SceneLevelType> e[] = {{"Nothing", SceneLevelType::Nothing},
                                                            {"Boss", SceneLevelType::Boss},
                                                            {"Gift", SceneLevelType::Gift},
                                                            {"Weapon", SceneLevelType::Weapon}};
  return e;
}

}  // namespace game
