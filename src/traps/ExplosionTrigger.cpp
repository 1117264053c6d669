/*
 * Makes a single sphere query at start and hands each collider on an explosive-tagged object to
 * SetOff, with this component as owner of the delayed routines. A radius that fails Problem is
 * logged and ends Start before the query.
 */
#include "traps/ExplosionTrigger.h"

#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "traps/ExplosionHits.h"

namespace game {

std::string ExplosionTrigger::Problem() const {
  return explosion_hits::RadiusProblem("_triggerRadius", _triggerRadius);
}

void ExplosionTrigger::Start() {
  if (explosion_hits::ReportProblem("ExplosionTrigger", gameObject(), Problem(), "it sets nothing off")) return;
  // Positions count only at this moment: an object that moves into the sphere later is not set
  // off.
  for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), _triggerRadius))
    if (c->gameObject().CompareTag(TagManager::TagExplosively))
      explosion_hits::SetOff(*this, c->gameObject(), _explosionDelay);
}

}  // namespace game
