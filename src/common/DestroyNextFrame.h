// Removes an object one frame from now (at the end of the next frame). A pick-up used in a
// contact stays that long, so a second contact in the same step still finds it, and is
// refused, rather than a destroyed object. Start it on a component of that object.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace game {

inline engine::Routine DestroyNextFrame(engine::GameObject& object) {
  co_await engine::NextFrame();
  engine::Destroy(&object);
}

}  // namespace game
