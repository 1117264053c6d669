/*
 * Sets the engine's target frame rate to 60 on Awake.
 */
#include "game/FrameLimit.h"

#include "engine/core/Time.h"

namespace game {

void FrameLimit::Awake() { engine::Time::SetTargetFrameRate(60); }

}  // namespace game
