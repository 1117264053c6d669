/*
 * Carries out a one-time paint blast: the trap hits first, then the paint sphere and the effect,
 * and last the removal of an object. Activate lets a single call through to the timer, whose end
 * leads to Execute.
 */
#include "traps/TriggerPaintExplosion.h"

#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "paint/PaintExplosionBase.h"
#include "traps/TrapPart.h"

namespace game {

void TriggerPaintExplosion::Activate() {
  if (alreadyActivated) return;
  // Set before the base call, which may blast at once, so that an Activate arriving from within
  // the blast is turned away.
  alreadyActivated = true;
  TimedTrigger::Activate();
}

void TriggerPaintExplosion::Execute() {
  ActivateTraps();
  CreatePaintExplosionSphere(transform().position(), transform().rotation());
  if (engine::GameObject* o = destroyOnExecute.get()) engine::Destroy(o);
}

// Each hit travels through TrapPart to TrapsActivator::PlusHit(int), which doubles it, so one
// blast wakes traps with hitsToActivate up to 200.
void TriggerPaintExplosion::ActivateTraps() {
  for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), paintFinalRadius,
                                                            TagManager::Mask(TagManager::LayerTrap)))
    if (auto* part = c->gameObject().GetComponent<TrapPart>()) part->GetHit(kBlastHits);
}

// The sphere needs both the prefab manager and its template; if either is absent only the effect
// is spawned.
void TriggerPaintExplosion::CreatePaintExplosionSphere(engine::Vector3 position, engine::Quaternion angle) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  if (engine::GameObject* proto = prefabs ? prefabs->prefabPaintExplosionSphere.get() : nullptr) {
    engine::GameObject* blast = engine::Instantiate(*proto, position, angle);
    if (auto* explosion = blast->GetComponent<PaintExplosionBase>())
      explosion->Init(position, position, paintStartRadius, paintFinalRadius, paintLifetime);
  }
  if (engine::GameObject* effect = visualEffect.get())
    engine::Instantiate(*effect, transform().position(), engine::Quaternion::identity());
}

}  // namespace game
