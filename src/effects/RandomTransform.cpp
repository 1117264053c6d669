/*
 * Adds random offsets to the object's transform once, in Awake.
 */
#include "effects/RandomTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

void RandomTransform::Awake() {
  engine::Transform& t = transform();
  if (randomPosition) t.SetPosition(t.position() + engine::Random::insideUnitSphere() * positionValue);
  // A drawn x of 0.5 with rotationValue 180 adds 90 degrees about x.
  if (randomRotation) t.SetEulerAngles(t.eulerAngles() + engine::Random::insideUnitSphere() * rotationValue);
}

}  // namespace game
