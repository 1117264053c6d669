/*
 * Switches its object's body between frozen (kinematic) and simulated; Awake looks the body up
 * once, and without one neither Fire nor Deactivate touches physics.
 */
#include "traps/TriggerRigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void TriggerRigidbody::Awake() {
  TimedTrigger::Awake();
  rigidBody = GetComponent<engine::Rigidbody>();
}

void TriggerRigidbody::Fire() {
  engine::Rigidbody* body = rigidBody.get();
  if (!body) return;
  // Must come before the kick, since a kinematic body does not respond to forces.
  body->SetKinematic(false);
  // The lift shifts the vertical part of the kick to between -7.5 and 12.5 m/s, while sideways it
  // stays within 10.
  if (explode)
    body->AddForce((engine::Random::insideUnitSphere() + engine::Vector3::up() * kKickLift) * kKick,
                   engine::ForceMode::VelocityChange);
}

void TriggerRigidbody::Deactivate() {
  TimedTrigger::Deactivate();
  if (engine::Rigidbody* body = rigidBody.get()) body->SetKinematic(true);
}

}  // namespace game
