// The game's multicast callback lists: no argument, one int, one float, or the enemy that
// raised them. Subscribers are called in the order they were added.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"

namespace game {

class EnemyBase;

using GameEvent = engine::Event<>;
using GameEventInt = engine::Event<int32_t>;
using GameEventFloat = engine::Event<float>;
using EnemyEvent = engine::Event<EnemyBase*>;

}  // namespace game
