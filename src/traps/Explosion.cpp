#include "traps/Explosion.h"

#include "common/TagManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "traps/ExplosionHits.h"

namespace game {

std::string Explosion::Problem() const { return explosion_hits::RadiusProblem("_explosionRadius", _explosionRadius); }

void Explosion::Start() {
  if (explosion_hits::ReportProblem("Explosion", gameObject(), Problem(), "it does not go off")) return;
  StrikeInRadius();
  StartRoutine(Blast());
}

void Explosion::StrikeInRadius() {
  // Query results stay valid to the end of the frame, and what a strike destroys goes at
  // the end of the frame too, so striking may switch objects on and off meanwhile.
  for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), _explosionRadius))
    explosion_hits::StrikeByTag(*this, *c, _triggerTime);
}

engine::Routine Explosion::Blast() {
  co_await engine::WaitForSeconds(kPushDelay);
  PushBodiesInRadius();
  explosion_hits::SpawnEffect(_particles, transform().position());
  explosion_hits::SplashAndShake(cameraShake);
}

void Explosion::PushBodiesInRadius() {
  const engine::Vector3 centre = transform().position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(centre, _explosionRadius)) {
    engine::Rigidbody* body = c->attachedRigidbody();
    if (body && !body->gameObject().CompareTag(TagManager::TagPlayer))
      body->AddExplosionForce(_explosionForce, centre, _explosionRadius);
  }
}

}  // namespace game
