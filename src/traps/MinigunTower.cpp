/*
 * Turns the tower part between two stored rotations and fires bullets from the muzzle effect's
 * pose. LookAt only records the ends and length of a turn; Update applies it, so the heading does
 * not change until then. Shoot spawns its bullet at once and refills a timer that Update drains to
 * start and stop the muzzle effect.
 */
#include "traps/MinigunTower.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "traps/MinigunBullet.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

std::string MinigunTower::Problem() const {
  std::string problem;
  // Joins all problems into one text, with "; " before each one but the first.
  const auto add = [&problem](const std::string& p) { problem += (problem.empty() ? "" : "; ") + p; };
  if (!tower) add("no tower: it neither turns nor fires");
  if (!shootParticles) add("no shootParticles (the muzzle): it fires nothing");
  if (const engine::GameObject* bullet = prefabBullet.get(); !bullet)
    add("no prefabBullet: it fires nothing");
  else if (!bullet->GetComponent<MinigunBullet>())
    add("prefabBullet \"" + bullet->name + "\" has no MinigunBullet: it fires nothing");
  // Written as a negated comparison so that NaN is caught as well; a test for <= 0 would let it
  // through.
  if (!(rotationSpeedDefault > 0)) add("rotationSpeedDefault must be above 0: it never finishes a turn");
  return problem;
}

void MinigunTower::Awake() {
  if (std::string p = Problem(); !p.empty())
    engine::Log::Warning(engine::LogCategory::Game, "MinigunTower \"", gameObject().name, "\": ", p);
}

void MinigunTower::Start() { onShoot = GetComponent<OnShootScript>(); }

// Uses tower unchecked, so callers must test it first, as LookAt and GetAngle do.
Quaternion MinigunTower::FacingRotation(Vector3 position) const {
  return Quaternion::LookRotation(position - tower->transform().position(), Vector3::up());
}

void MinigunTower::LookAt(Vector3 position, float rotationSpeedModifier) {
  if (!tower) return;
  // Starting from the present heading lets a call in mid-turn redirect the tower without a jump.
  startRotation = tower->transform().rotation();
  targetRotation = FacingRotation(position);
  timeCurrent = 0;
  rotating = true;
  // A 90 degree turn at 10 degrees per second and modifier 1 lasts 9 s; modifier 2 cuts it to 4.5
  // s.
  timeDefault = Quaternion::Angle(startRotation, targetRotation) / rotationSpeedDefault / rotationSpeedModifier;
}

float MinigunTower::GetAngle(Vector3 position) const {
  if (!tower) return 180;
  return Quaternion::Angle(tower->transform().rotation(), FacingRotation(position));
}

void MinigunTower::Shoot(Vector3 targetPosition) {
  if (OnShootScript* script = onShoot.get()) script->OnShoot();
  shootTime = kShootEffectSeconds;
  engine::GameObject* proto = prefabBullet.get();
  engine::ParticleSystem* muzzle = shootParticles.get();
  if (!proto || !muzzle || !proto->GetComponent<MinigunBullet>()) return;
  engine::Transform& m = muzzle->transform();
  engine::GameObject* bullet = engine::Instantiate(*proto, m.position(), m.rotation());
  // Aims from the spawned bullet's position instead of using the tower's heading, so the round is
  // sent at the target even while the tower is still turning.
  bullet->GetComponent<MinigunBullet>()->SetDirection(targetPosition - bullet->transform().position());
}

void MinigunTower::Update() {
  const float dt = engine::Time::deltaTime();
  if (rotating) {
    timeCurrent += dt;
    // A turn of no angle lasts 0 s: it ends on the frame after LookAt.
    const float t = timeDefault > 0 ? engine::Mathf::Clamp01(timeCurrent / timeDefault) : 1;
    // The clamp makes the last step land on targetRotation: 9.02 s into a 9 s turn gives t = 1,
    // not a little more.
    if (engine::GameObject* part = tower.get())
      part->transform().SetRotation(Quaternion::Lerp(startRotation, targetRotation, t));
    if (timeCurrent > timeDefault) rotating = false;
  }
  shootTime -= dt;
  if (engine::ParticleSystem* effect = shootParticles.get()) {
    // The isPlaying tests limit Play and Stop to actual changes. Each shot refills shootTime, so
    // shots less than 0.25 s apart keep the effect running without a break.
    if (shootTime > 0 && !effect->isPlaying()) effect->Play();
    if (shootTime <= 0 && effect->isPlaying()) effect->Stop();
  }
}

}  // namespace game
