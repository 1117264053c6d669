/*
 * Looks up the FractureBody once at creation and activates it from the trigger callback. The
 * lookup may yield null, which is why the callback tests it before use.
 */
#include "traps/ActivateBrittleParts.h"

#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "packages/destruction/FractureBody.h"

namespace game {

void ActivateBrittleParts::Awake() { fractureBody = GetComponent<packages::FractureBody>(); }

void ActivateBrittleParts::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(TagManager::TagAirplane)) return;
  if (packages::FractureBody* body = fractureBody.get()) body->Activate();
}

}  // namespace game
