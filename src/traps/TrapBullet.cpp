/*
 * Counts the remaining life down by frame time and destroys the object at zero.
 */
#include "traps/TrapBullet.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

void TrapBullet::Update() {
  lifeTime -= engine::Time::deltaTime();
  if (lifeTime <= 0) engine::Destroy(&gameObject());
}

}  // namespace game
