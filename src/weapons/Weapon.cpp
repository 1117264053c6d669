/*
 * Fires a gun and runs two of its add-ons. Awake finds the model, muzzle, animator and add-ons
 * that the other methods rely on; Shoot turns a request into bullets, effects and animation, and
 * Update counts down the timers Shoot sets. Of these, shootCooldownCurrent gates the next shot,
 * shootAnimationCooldownCurrent gates only the animation, and blockRotation holds the model on its
 * target before it swings back to the weapon's own rotation. The add-ons hear of a shot last,
 * through OnShoot.
 */
#include "weapons/Weapon.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "camera/GameFeel.h"
#include "common/PlayerBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/Bullet.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void Weapon::SetPlayer(PlayerBase* p) { player = p; }

// Grows by 0.1 per unit up to a cap: distance 9.5 gives 1, and from 19.5 on it stays 2.
float Weapon::SpreadRadius(float distance) { return std::clamp((distance + 0.5f) * 0.1f, 0.0f, 2.0f); }

void Weapon::Awake() {
  model = transform().Find("Model");
  animator = model ? model->gameObject().GetComponentInChildren<engine::Animator>(/*includeInactive=*/true) : nullptr;
  shootSound_ = SoundRef(soundShoot);
  if (engine::Animator* a = animator.get()) {
    shootTrigger_ = a->FindParameter("Shoot");
    reloadTrigger_ = a->FindParameter("Reload");
    shootBool_ = a->FindParameter("ShootBool");
    reloadBool_ = a->FindParameter("ReloadBool");
  }
  shootingPoint = model ? model->Find("ShootingPoint") : nullptr;
  OnShootScripts.clear();
  std::vector<OnShootScript*> scripts;
  gameObject().GetComponents(scripts);
  for (OnShootScript* s : scripts) OnShootScripts.emplace_back(s);

  // A broken template still shoots (cooldown, sound, add-ons) but nothing leaves the muzzle;
  // say why once, here, rather than at every shot.
  const std::string& name = gameObject().name;
  if (!model)
    engine::Log::Warning(engine::LogCategory::Game, "Weapon \"", name, "\" has no \"Model\" child: it neither aims nor fires bullets");
  else if (!shootingPoint)
    engine::Log::Warning(engine::LogCategory::Game, "Weapon \"", name, "\": its \"Model\" has no \"ShootingPoint\" child: it fires no bullets");
  if (engine::GameObject* proto = prefabBullet.get())
    BulletTemplateUsable(*proto);
  else
    engine::Log::Warning(engine::LogCategory::Game, "Weapon \"", name, "\" has no prefabBullet: it fires no bullets");
}

bool Weapon::BulletTemplateUsable(engine::GameObject& proto) {
  // The verdict is kept for the last template judged, so the component lookups and the warning are
  // not repeated at every shot, only when prefabBullet has changed.
  if (checkedBullet_.get() == &proto) return bulletUsable_;
  checkedBullet_ = &proto;
  const bool hasBullet = proto.GetComponent<Bullet>() != nullptr;
  const bool hasBody = proto.GetComponent<engine::Rigidbody>() != nullptr;
  bulletUsable_ = hasBullet && hasBody;
  if (!bulletUsable_)
    engine::Log::Warning(engine::LogCategory::Game, "Weapon \"", gameObject().name, "\": bullet template \"", proto.name, "\" has no ",
                         hasBullet ? "Rigidbody" : "Bullet component", ": it fires no bullets");
  return bulletUsable_;
}

void Weapon::Update() {
  const float dt = engine::Time::deltaTime();
  blockRotation -= dt;
  UpdateRotation();
  if (shootCooldownCurrent > 0) shootCooldownCurrent -= dt;
  if (shootAnimationCooldownCurrent > 0) shootAnimationCooldownCurrent -= dt;
  if (engine::Animator* a = animator.get()) {
    // The controller may also read a pending trigger as a bool.
    a->SetBool(shootBool_, a->GetBool(shootTrigger_));
    a->SetBool(reloadBool_, a->GetBool(reloadTrigger_));
  }
  // Comes after UpdateRotation, so a set lookOnTarget overrides the turn back within the same
  // frame.
  if (engine::Transform* target = lookOnTarget.get()) FaceModelTowards(target->position());
}

void Weapon::UpdateRotation() {
  engine::Transform* m = model.get();
  if (!m || blockRotation > 0) return;
  float angle = Quaternion::Angle(transform().rotation(), m->rotation());
  float step = kReturnDegreesPerSecond * engine::Time::deltaTime();
  // The fraction is this frame's share of the remaining angle: at 60 frames per second step is 1.5
  // degrees, so with 30 degrees left it is 0.05. The test also keeps a zero angle out of the
  // division.
  if (angle > step) m->SetRotation(Quaternion::Lerp(m->rotation(), transform().rotation(), step / angle));
}

void Weapon::FaceModelTowards(Vector3 target) {
  if (engine::Transform* m = model.get()) m->LookAt(target);
}

bool Weapon::Shoot(Vector3 targetPosition) {
  // A refused request changes nothing and is not queued; the caller has to ask again.
  if (shootCooldownCurrent > 0) return false;
  shootCooldownCurrent = shootCooldown;
  for (int i = 0; i < bulletsPerShot; ++i) CreateNewBullet(targetPosition);
  CreateNewEffect();
  shootSound_.Play();
  if (GameFeel* feel = GameFeel::Instance()) feel->Kick(cameraKick);
  // The muzzle hangs under the model, so the bullets above left from where it was before this
  // turn.
  if (lookShootRotation) FaceModelTowards(targetPosition);
  // Outlasts a short cooldown so that steady fire does not let the model swing back between shots:
  // a cooldown of 0.5 holds it for 0.85 seconds. The cap of 1 is reached at a cooldown of 0.625.
  blockRotation = std::clamp(shootCooldown * 1.2f + 0.25f, 0.0f, 1.0f);
  // When the animation cooldown is longer than the shot cooldown, the shots in between fire
  // without restarting the animation.
  if (shootAnimationCooldownCurrent <= 0) {
    shootAnimationCooldownCurrent = shootAnimationCooldown;
    if (engine::Animator* a = animator.get()) {
      a->SetTrigger(shootTrigger_);
      a->SetTrigger(reloadTrigger_);
    }
  }
  // Iterates over a copy, so an add-on that changes OnShootScripts from its OnShoot cannot
  // invalidate the loop.
  auto scripts = OnShootScripts;
  for (const auto& s : scripts)
    if (s) s->OnShoot();
  return true;
}

void Weapon::CreateNewBullet(Vector3 targetPosition) {
  engine::GameObject* proto = prefabBullet.get();
  engine::Transform* muzzle = shootingPoint.get();
  // Judged before instantiating: a clone without a Bullet would never leave the scene.
  if (!proto || !muzzle || !BulletTemplateUsable(*proto)) return;
  engine::GameObject* obj = engine::Instantiate(*proto, muzzle->position(), muzzle->rotation());
  Bullet* bullet = obj->GetComponent<Bullet>();
  bullet->player = player;
  Vector3 from = obj->transform().position();
  float radius = SpreadRadius(Vector3::Distance(targetPosition, from));
  // Each bullet draws its own offset, so several in one shot scatter. At distance 9.5 an accuracy
  // of 0.8 keeps it within 0.2 units.
  Vector3 offset = engine::Random::insideUnitSphere() * (1 - accuracy) * radius;
  bullet->SetDirection(targetPosition + offset - from);
}

void Weapon::CreateNewEffect() {
  engine::GameObject* proto = prefabShootEffect.get();
  engine::Transform* muzzle = shootingPoint.get();
  if (!proto || !muzzle) return;
  engine::GameObject* flash = engine::Instantiate(*proto, muzzle->position(), muzzle->rotation());
  flash->transform().SetParent(muzzle, true);  // the flash follows the muzzle
}

void Weapon::Reload() {
  if (engine::Animator* a = animator.get()) {
    a->SetTrigger(reloadTrigger_);
    a->SetBool(reloadBool_, a->GetBool(reloadTrigger_));
  }
}

namespace {
// The rocket may be destroyed during the wait, so it is held by a Ref and tested again before it
// is shown.
engine::Routine HideRocket(engine::GameObject& rocket, float latency) {
  engine::Ref<engine::GameObject> r(&rocket);
  rocket.SetActive(false);
  co_await engine::WaitForSeconds(latency);
  if (r) r->SetActive(true);
}
}  // namespace

void OnShootBazooka::OnShoot() {
  // Ends the previous shot's wait, which would otherwise show the rocket too early after this one.
  StopAllRoutines();
  if (engine::GameObject* r = rocket.get()) StartRoutine(HideRocket(*r, latency));
}

void OnShootMinigun::Update() {
  const float dt = engine::Time::deltaTime();
  shootTimeCurrent -= dt;
  // Shots closer together than shootTimeDefault keep the time positive and the barrels speeding
  // up: with acceleration 400, 0.1 seconds adds 40 degrees per second. The clamp below ends the
  // slowdown at standstill instead of letting the spin reverse.
  currentSpeed += (shootTimeCurrent > 0 ? acceleration : -acceleration) * dt;
  currentSpeed = std::clamp(currentSpeed, 0.0f, maxSpeed);
  if (engine::Transform* barrels = minigun.get())
    barrels->SetLocalRotation(barrels->localRotation() * Quaternion::AngleAxis(currentSpeed * dt, Vector3::forward()));
}

}  // namespace game
