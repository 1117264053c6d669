/*
 * Runs a countdown that each shot restarts, so shots closer together than flashTime keep the flash
 * lit without a gap.
 */
#include "weapons/OnShootFlash.h"

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace game {

void OnShootFlash::Awake() {
  if (engine::GameObject* f = flash.get()) f->SetActive(false);
}

void OnShootFlash::OnShoot() {
  engine::GameObject* f = flash.get();
  if (!f) return;
  timeLeft = flashTime;
  engine::Transform& t = f->transform();
  // Rolls add up from shot to shot: 47, 94, 141 degrees from the starting pose.
  t.SetLocalRotation(t.localRotation() * engine::Quaternion::AngleAxis(kRollPerShot, engine::Vector3::forward()));
  f->SetActive(true);
}

void OnShootFlash::Update() {
  if (timeLeft <= 0) return;
  timeLeft -= engine::Time::deltaTime();
  if (timeLeft <= 0)
    if (engine::GameObject* f = flash.get()) f->SetActive(false);
}

}  // namespace game
