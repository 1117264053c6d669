// Enumerations of the game's screens and kill messages.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"

namespace game {

/// Also the screen's index in the controller's list.
enum class UIScreenType : int32_t { Start = 0, Game = 1, Win = 2, Loose = 3 };
/// Type1..Type5: the kill messages, one shown at a time. Headshot: a notice of its own,
/// shown beside them (neither hides the other).
enum class UIGameMessageType : int32_t { Type1 = 0, Type2 = 1, Type3 = 2, Type4 = 3, Type5 = 4, Headshot = 5 };
enum class LevelProgressNodeType : int32_t { Complete = 0, Active = 1, Closed = 2 };

std::span<const engine::EnumEntry<UIScreenType>> EnumValueNames(UIScreenType);
std::span<const engine::EnumEntry<UIGameMessageType>> EnumValueNames(UIGameMessageType);
std::span<const engine::EnumEntry<LevelProgressNodeType>> EnumValueNames(LevelProgressNodeType);

}  // namespace game
