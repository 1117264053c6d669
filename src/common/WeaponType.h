// The kinds of weapon and how a weapon turns touches into shots.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"

namespace game {

enum class WeaponType : int32_t { Pistol = 0, Shotgun = 1, Minigun = 2, Bazooka = 3 };
/// OnKeyDown: fire when the finger goes down; OnKeyPress: while it is held; OnKeyUp: when it lifts.
enum class WeaponShootingMode : int32_t { OnKeyDown = 0, OnKeyPress = 1, OnKeyUp = 2 };

inline std::span<const engine::EnumEntry<WeaponType>> EnumValueNames(WeaponType) {
  static constexpr engine::EnumEntry<WeaponType> e[] = {{"Pistol", WeaponType::Pistol},
                                                        {"Shotgun", WeaponType::Shotgun},
                                                        {"Minigun", WeaponType::Minigun},
                                                        {"Bazooka", WeaponType::Bazooka}};
  return e;
}

inline std::span<const engine::EnumEntry<WeaponShootingMode>> EnumValueNames(WeaponShootingMode) {
  static constexpr engine::EnumEntry<WeaponShootingMode> e[] = {{"OnKeyDown", WeaponShootingMode::OnKeyDown},
                                                                {"OnKeyPress", WeaponShootingMode::OnKeyPress},
                                                                {"OnKeyUp", WeaponShootingMode::OnKeyUp}};
  return e;
}

}  // namespace game
