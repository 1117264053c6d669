/*
 * Turns an "Explode" clip event, or a direct call, into whole-body hits on nearby enemies. A blast
 * first checks its radius, then gathers colliders, turns them into body references, and only then
 * hits. The hit list is a shared buffer refilled by each blast.
 */
#include "enemies/EnemyExplosion.h"

#include <cmath>
#include <sstream>

#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

std::string EnemyExplosion::Problem() const {
  // NaN and infinity are refused along with zero and negatives, so the sphere query below only
  // ever gets a usable radius.
  if (std::isfinite(explosionRadius) && explosionRadius > 0) return {};
  std::ostringstream o;
  o << "explosionRadius " << explosionRadius << " must be above 0";
  return o.str();
}

void EnemyExplosion::OnAnimationEvent(const std::string& function) {
  if (function == "Explode") Explode();
}

void EnemyExplosion::Explode() {
  if (std::string problem = Problem(); !problem.empty()) {
    if (!reported_)
      engine::Log::Error(engine::LogCategory::Game, "EnemyExplosion on \"", gameObject().name, "\": ", problem,
                         "; it throws nobody");
    reported_ = true;
    return;
  }
  const engine::Vector3 centre = transform().position();
  engine::Physics::OverlapSphere(centre, explosionRadius, hits_, TagManager::Mask(TagManager::LayerEnemyWalkCollider));
  // Bodies first: the hits may move them, and the query's buffer must not change meanwhile.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  bodies.reserve(hits_.size());
  for (engine::Collider* c : hits_) bodies.emplace_back(c->attachedRigidbody());
  for (const auto& ref : bodies) {
    // Looked up again for each hit, since an earlier hit may have removed this body; colliders
    // without a body end here too.
    engine::Rigidbody* body = ref.get();
    Enemy* enemy = body ? body->GetComponent<Enemy>() : nullptr;
    if (!enemy) continue;
    // The sum is not normalised again: an offset of (3, 0, 4) from the centre gives (-0.6, 0,
    // -0.8), and adding (0, 1, 0) makes its length about 1.41.
    const engine::Vector3 direction = (centre - body->transform().position()).normalized() + additionalDirection;
    enemy->GetHitAllBody(kDamage, direction, explosionForce);
  }
}

}  // namespace game
