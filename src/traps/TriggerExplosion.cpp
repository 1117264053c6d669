/*
 * Counts down while activated, then collects the colliders in reach and pushes the bodies they
 * belong to. Update drives it and rewinds the countdown before calling Explode, so a trigger that
 * outlives its push begins the next wait at once. CollectColliders fills hits_ and Explode reads
 * it in the same call.
 */
#include "traps/TriggerExplosion.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "traps/ExplosionHits.h"

namespace game {

// Without this the countdown would start from its default of 0 and the first activated frame would
// push, whatever timerBeforeExplosion says.
void TriggerExplosion::Awake() { timerBeforeExplosionCurrent = timerBeforeExplosion; }

void TriggerExplosion::Activate() { activated = true; }

void TriggerExplosion::Deactivate() {
  activated = false;
  timerBeforeExplosionCurrent = timerBeforeExplosion;
}

void TriggerExplosion::Pause() { activated = false; }

// The range guards the shift in CollectColliders: 1u << layer is defined only for 0 to 31 with a
// 32-bit mask.
std::string TriggerExplosion::Problem() const {
  for (int32_t layer : layers)
    if (layer < 0 || layer > 31) return "layer " + std::to_string(layer) + " in layers is outside 0-31";
  return {};
}

void TriggerExplosion::Update() {
  if (!activated) return;
  timerBeforeExplosionCurrent -= engine::Time::deltaTime();
  if (timerBeforeExplosionCurrent > 0) return;
  timerBeforeExplosionCurrent = timerBeforeExplosion;
  Explode();
}

// One query per listed layer keeps the order of the list; layer 3, for example, is queried with
// mask 8. layerHits_ holds a single query's result until it is appended to hits_.
void TriggerExplosion::CollectColliders() {
  const engine::Vector3 centre = transform().position();
  if (layers.empty()) {
    engine::Physics::OverlapSphere(centre, radius, hits_, engine::Physics::DefaultRaycastLayers());
    return;
  }
  hits_.clear();
  for (int32_t layer : layers) {
    engine::Physics::OverlapSphere(centre, radius, layerHits_, 1u << layer);
    hits_.insert(hits_.end(), layerHits_.begin(), layerHits_.end());
  }
}

void TriggerExplosion::Explode() {
  // A problem ends the push before any query, and also before the destroy below, so the object
  // stays in the scene.
  if (explosion_hits::ReportProblem("TriggerExplosion", gameObject(), Problem(), "it pushes nothing", &reported_)) return;
  CollectColliders();
  const engine::Vector3 centre = transform().position();
  const engine::ForceMode directMode = ignoreMass ? engine::ForceMode::VelocityChange : engine::ForceMode::Impulse;
  for (engine::Collider* c : hits_) {
    engine::Rigidbody* body = c->attachedRigidbody();
    // Colliders without a body, such as fixed scenery, cannot be pushed.
    if (!body) continue;
    if (reduceWithDistance)
      body->AddExplosionForce(force, centre, radius);
    else
      body->AddForce((body->transform().position() - centre).normalized() * force, directMode);
  }
  if (destroyAfterExplosion) engine::Destroy(&gameObject());
}

}  // namespace game
