/*
 * Spins a weapon pickup and lets it be claimed once. Use only checks and marks the box: true tells
 * the caller that the claim succeeded, and the weapon itself is not handed over here.
 */
#include "weapons/WeaponBox.h"

#include "common/DestroyNextFrame.h"
#include "common/TagManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "weapons/WeaponSocket.h"

namespace game {

void WeaponBox::Awake() {
  if (engine::Transform* child = transform().Find("Collider"))
    collider = child->gameObject().GetComponent<engine::Collider>();
  if (!collider)
    engine::Log::Warning(engine::LogCategory::Game, "WeaponBox \"", gameObject().name,
                         "\" has no \"Collider\" child with a collider: nothing can pick it up");
}

void WeaponBox::Update() { transform().Rotate({0, kSpinSpeed * engine::Time::deltaTime(), 0}); }

bool WeaponBox::Use() {
  if (alreadyUsed) return false;
  // Claiming a box that cannot hand anything over would make it vanish for nothing.
  if (!WeaponSocket::WeaponTemplate(weaponType)) {
    // Use can be called again on a box that stays, so the error is logged once per box.
    if (!reportedNoTemplate_)
      engine::Log::Error(engine::LogCategory::Game, "WeaponBox \"", gameObject().name, "\": no weapon template for ",
                         EnumValueNames(weaponType)[static_cast<int>(weaponType)].name,
                         " in the PrefabManager: the box stays and hands out nothing");
    reportedNoTemplate_ = true;
    // alreadyUsed is still false here, so a later call looks for the template again.
    return false;
  }
  // The layer changes at once, while the box itself stays until the next frame.
  if (engine::Collider* c = collider.get()) c->gameObject().SetLayer(TagManager::LayerNoCollision);
  alreadyUsed = true;
  StartRoutine(DestroyNextFrame(gameObject()));
  return true;
}

}  // namespace game
