/*
 * Waits for a hard enough collision, then does the whole blast within that one callback: strikes,
 * pushes, effect and removal. The centre is read once, so every push and the effect share the same
 * point.
 */
#include "traps/CollideExplosion.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "traps/ExplosionHits.h"

namespace game {

std::string CollideExplosion::Problem() const {
  return explosion_hits::RadiusProblem("_explosionRadius", _explosionRadius);
}

void CollideExplosion::OnCollisionEnter(const engine::Collision& collision) {
  // The threshold itself counts: with the default 0.5, a relative speed of 0.5 explodes and 0.4
  // does not.
  if (exploded_ || collision.relativeVelocity.magnitude() < _triggerForce) return;
  if (explosion_hits::ReportProblem("CollideExplosion", gameObject(), Problem(), "it does not explode", &reported_)) return;
  Explode();
}

void CollideExplosion::Explode() {
  exploded_ = true;
  const engine::Vector3 centre = transform().position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(centre, _explosionRadius)) {
    // The delay of 0 sets off "explosively" objects without waiting.
    explosion_hits::StrikeByTag(*this, *c, 0);
    if (engine::Rigidbody* body = c->attachedRigidbody()) {
      body->AddExplosionForce(_explosionForce, centre, _explosionRadius);
      explosion_hits::SplashAndShake();
    }
  }
  explosion_hits::SpawnEffect(_particles, centre);
  engine::Destroy(&gameObject());
}

}  // namespace game
