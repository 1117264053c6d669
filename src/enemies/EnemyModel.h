// Marks the body models an enemy chooses from in its template; no behaviour.
#pragma once

#include "engine/core/Component.h"

namespace game {

class EnemyModel : public engine::Component {};

}  // namespace game
