/*
 * Runs an enemy as a state machine, from body setup to death. SetState carries out the
 * transitions: it refuses some, resets stateTime, updates the animator and calls the new state's
 * entry method, while the Update methods do the timed and distance-based work of the current
 * state. Hits lower Health and choose a reaction; UpdateAlive later turns spent health or too low
 * a position into Die. Init supplies the level through which the player is found, and Awake
 * settles random faces before Start shows one.
 */
#include "enemies/Enemy.h"

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "common/GameMaths.h"
#include "common/PlayerBase.h"
#include "common/ProjectSettings.h"
#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"

namespace game {

using engine::Log;
using engine::Vector3;

std::span<const engine::EnumEntry<EnemyState>> EnumValueNames(EnemyState) {
  using S = EnemyState;
  // Static, because the returned span still points into the table after the function has returned.
  static constexpr engine::EnumEntry<S> e[] = {{"Idle", S::Idle},       {"Walk", S::Walk},   {"Run", S::Run},
                                               {"Attack", S::Attack},   {"Fall", S::Fall},   {"StandUp", S::StandUp},
                                               {"GetHit", S::GetHit},   {"Threat", S::Threat}, {"Die", S::Die}};
  return e;
}

std::span<const engine::EnumEntry<EnemyBodyType>> EnumValueNames(EnemyBodyType) {
  using B = EnemyBodyType;
  static constexpr engine::EnumEntry<B> e[] = {
      {"Type1", B::Type1}, {"Type2", B::Type2}, {"Type3", B::Type3}, {"Type4", B::Type4}, {"Random", B::Random}};
  return e;
}

namespace {

/// The black-eye version of a face; faces without one stay as they are.
EnemyFaceType Bruised(EnemyFaceType face) {
  // The bruised faces have no case of their own, so bruising twice changes nothing: Grin becomes
  // GrinFingal and stays so.
  switch (face) {
    case EnemyFaceType::Anger: return EnemyFaceType::AngerFingal;
    case EnemyFaceType::Astonishment: return EnemyFaceType::AstonishmentFingal;
    case EnemyFaceType::Grin: return EnemyFaceType::GrinFingal;
    case EnemyFaceType::Irritation: return EnemyFaceType::IrritationFingal;
    case EnemyFaceType::Madness: return EnemyFaceType::MadnessFingal;
    default: return face;
  }
}

// Puts one material in every slot; a null material leaves the renderer as it was.
void SetAllSlots(engine::MeshRenderer& renderer, const std::shared_ptr<const engine::Material>& material) {
  if (!material) return;
  const int slots = static_cast<int>(renderer.sharedMaterials().size());
  for (int slot = 0; slot < slots; ++slot) renderer.SetMaterial(slot, material);
}

}  // namespace

// Target reads the level stored here; without one the player counts as infinitely far away and no
// chase starts.
void Enemy::Init(GameLevelBase* level) { gameLevel = level; }

void Enemy::Awake() {
  rigidBody = GetComponent<engine::Rigidbody>();
  // Random moods are drawn once here, so that an enemy keeps its expression; each draw
  // picks among the faces that suit the mood.
  if (FaceDefault == EnemyFaceType::Random) {
    // The upper bound of the draw is excluded and must equal the length of this list.
    constexpr EnemyFaceType kDefaults[] = {EnemyFaceType::Anger, EnemyFaceType::Grin, EnemyFaceType::Irritation};
    FaceDefault = kDefaults[engine::Random::Range(0, 3)];
  }
  if (FaceOnHit == EnemyFaceType::Random)
    FaceOnHit = engine::Random::Range(0, 2) == 0 ? EnemyFaceType::Astonishment : EnemyFaceType::Madness;
  if (FaceOnDeath == EnemyFaceType::Random)
    FaceOnDeath = engine::Random::Range(0, 2) == 0 ? EnemyFaceType::Death1 : EnemyFaceType::Death2;
}

void Enemy::Start() {
  InitBodyParts();
  if (EnemyFace* face = enemyFace.get()) face->SetFace(FaceDefault);
  InitBodyModels();
  if (EnemyFace* face = enemyFace.get()) {
    face->SetBeard(Beard);
    face->SetHaircut(Haircut);
  }
}

// Rebuilds the part lists from the hierarchy and gives each part its link back to this enemy. The
// head and pelvis lists are cleared first, so a repeated call does not double their entries.
void Enemy::InitBodyParts() {
  bodyParts = FindBodyParts(transform());
  headParts.clear();
  pelvisParts.clear();
  for (const auto& ref : bodyParts) {
    EnemyBodyPart* part = ref.get();
    part->Init(this);
    if (part->BodyPartType() == EnemyBodyPartType::Head) headParts.push_back(ref);
    if (part->BodyPartType() == EnemyBodyPartType::Pelvis) pelvisParts.push_back(ref);
  }
}

// Activates one body model and deactivates the others. The numeric value of BodyType serves
// directly as the index, and one at or past the end falls back to 0: with three models, index 3
// shows model 0.
void Enemy::InitBodyModels() {
  const int count = static_cast<int>(enemyBodyModels.size());
  int index = static_cast<int>(BodyType);
  if (BodyType == EnemyBodyType::Random) index = engine::Random::Range(0, count);
  if (index >= count) {
    Log::Warning(engine::LogCategory::Game, "Enemy has no such body model");
    index = 0;
  }
  for (int i = 0; i < count; ++i)
    if (engine::GameObject* model = enemyBodyModels[i].get()) model->SetActive(i == index);
}

std::vector<engine::Ref<EnemyBodyPart>> Enemy::FindBodyParts(engine::Transform& t) {
  std::vector<EnemyBodyPart*> parts;
  t.gameObject().GetComponentsInChildren(parts, /*includeInactive=*/true);
  return {parts.begin(), parts.end()};
}

std::vector<engine::MeshRenderer*> Enemy::FindRenderers(engine::Transform& t) {
  std::vector<engine::MeshRenderer*> renderers;
  t.gameObject().GetComponentsInChildren(renderers, /*includeInactive=*/true);
  return renderers;
}

// The face is shown before it is bruised, so the first hit shows Astonishment, say, and the second
// AstonishmentFingal.
void Enemy::TakeHit(float damage) {
  Health -= damage;
  if (EnemyFace* face = enemyFace.get()) face->SetFace(FaceOnHit);
  // From now on the enemy has a black eye, also when its default face comes back.
  FaceDefault = Bruised(FaceDefault);
  FaceOnHit = Bruised(FaceOnHit);
}

// Takes damage and flinches, with an even choice between two states. A hit during a flinch still
// costs health but does not restart it, since SetState refuses both the same flinch and the other
// one.
void Enemy::GetHit(EnemyBodyPart* /*bodyPart*/, Vector3 /*direction*/, float damage, float /*explosionForce*/) {
  if (state == EnemyState::Die) return;
  TakeHit(damage);
  // Health is not checked here: a lethal hit turns into death at the next UpdateAlive.
  SetState(engine::Random::Range(0, 2) == 0 ? EnemyState::GetHit : EnemyState::Threat);
}

// Knocks the enemy down. Fall is the one state that may be entered again, so a second call during
// a fall starts its time from zero.
void Enemy::GetHitAllBody(float damage, Vector3 /*direction*/, float /*explosionForce*/) {
  if (state == EnemyState::Die) return;
  TakeHit(damage);
  SetState(EnemyState::Fall);
}

void Enemy::Update() {
  // Each step acts only in its own state, so a transition made by an earlier step is
  // carried on by a later one in the same frame.
  UpdateIdle();
  UpdateWalk();
  UpdateRun();
  UpdateAttack();
  UpdateFall();
  UpdateStandUp();
  UpdateGetHit();
  UpdateThreat();
  // Comes after the state steps, so an enemy whose health is already spent takes its current step
  // once more before Die.
  UpdateAlive();
  // May run below zero; PlayFallSound only tests whether it is above.
  screamSoundCooldown -= engine::Time::deltaTime();
}

// Enters a state unless a rule refuses it. The timer is reset before the entry method runs, so
// entry code sees the new state with stateTime at zero.
void Enemy::SetState(EnemyState enemyState) {
  // Death is final. This also keeps UpdateAlive, which asks for Die every frame from then on, from
  // invoking OnDeath again.
  if (state == EnemyState::Die) return;
  if (enemyState == state && enemyState != EnemyState::Fall) return;
  if ((state == EnemyState::GetHit && enemyState == EnemyState::Threat) ||
      (state == EnemyState::Threat && enemyState == EnemyState::GetHit))
    return;
  state = enemyState;
  stateTime = 0;
  UpdateAnimator();
  // A clip may have moved the model away from its root; every state starts from the root.
  if (engine::Animator* a = animator.get()) {
    a->transform().SetLocalPosition(Vector3::zero());
    a->transform().SetLocalRotation(engine::Quaternion::identity());
  }
  switch (state) {
    case EnemyState::Idle: Idle(); break;
    case EnemyState::Walk: Walk(); break;
    case EnemyState::Run: Run(); break;
    case EnemyState::Attack: Attack(); break;
    case EnemyState::Fall: Fall(); break;
    case EnemyState::StandUp: StandUp(); break;
    // The overload without arguments is the entry method, not the one that takes damage.
    case EnemyState::GetHit: GetHit(); break;
    case EnemyState::Threat: Threat(); break;
    case EnemyState::Die: Die(); break;
  }
}

// Asks the level on every call instead of keeping the player. The flag limits the warning to one
// per enemy, as the callers run every frame.
PlayerBase* Enemy::Target() {
  GameLevelBase* level = gameLevel.get();
  PlayerBase* player = level ? level->GetPlayer() : nullptr;
  if (!player && !warnedNoPlayer_) {
    warnedNoPlayer_ = true;
    Log::Warning(engine::LogCategory::Game, "Enemy \"", gameObject().name, "\" has no player to chase: it stands still");
  }
  return player;
}

// Infinity stands for no player, so every "closer than" test fails and distance causes no
// transition.
float Enemy::DistanceToPlayer() {
  PlayerBase* player = Target();
  return player ? Vector3::Distance(transform().position(), player->transform().position()) : INFINITY;
}

void Enemy::Chase(float speed) {
  PlayerBase* player = Target();
  if (!player) return;
  Vector3 direction = player->transform().position() - transform().position();
  direction.y = 0;
  direction = direction.normalized();
  transform().SetPosition(transform().position() + direction * (speed * engine::Time::deltaTime()));
  const float yaw = GameMaths::Vector2ToDegree({direction.x, direction.z});
  transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
}

void Enemy::Idle() {}

// Example with attack, walk and run distances of 2, 5 and 10: at distance 4 the state becomes Walk
// and then Run here, UpdateWalk is skipped, and UpdateRun takes a step and returns to Walk. At 12
// the enemy stays idle.
void Enemy::UpdateIdle() {
  if (state != EnemyState::Idle) return;
  const float d = DistanceToPlayer();
  if (d < AttackDistance)
    SetState(EnemyState::Attack);
  else if (d < WalkDistance)
    SetState(EnemyState::Walk);
  // Independent of the above: with the usual bands UpdateRun corrects it this same frame.
  if (d < RunDistance) SetState(EnemyState::Run);
}

void Enemy::Walk() {}

// Distance leads from here only to Attack; a player who moves away is still followed at walking
// speed.
void Enemy::UpdateWalk() {
  if (state != EnemyState::Walk) return;
  Chase(WalkSpeed);
  if (DistanceToPlayer() < AttackDistance) SetState(EnemyState::Attack);
}

void Enemy::Run() {}

void Enemy::UpdateRun() {
  if (state != EnemyState::Run) return;
  Chase(RunSpeed);
  const float d = DistanceToPlayer();
  // Attack is tested first, because a player within attack range is normally within walking range
  // too.
  if (d < AttackDistance)
    SetState(EnemyState::Attack);
  else if (d < WalkDistance)
    SetState(EnemyState::Walk);
}

void Enemy::Attack() {}

// Strikes each time stateTime passes AttackTime, so the first blow comes after a full wait. Within
// Update only UpdateAlive leaves this state; otherwise a hit does.
void Enemy::UpdateAttack() {
  if (state != EnemyState::Attack) return;
  stateTime += engine::Time::deltaTime();
  if (stateTime > AttackTime) {
    stateTime = 0;
    // The player ignores a second death, so repeating the blow is harmless.
    if (PlayerBase* player = Target()) player->Die();
  }
}

void Enemy::Fall() { PlayFallSound(); }

void Enemy::UpdateFall() {
  if (state != EnemyState::Fall) return;
  stateTime += engine::Time::deltaTime();
  // A fall leads through StandUp and Threat back to Idle. UpdateStandUp runs later in the same
  // frame, so it already counts this frame's time.
  if (stateTime > kFallSeconds) SetState(EnemyState::StandUp);
}

void Enemy::StandUp() {}

void Enemy::UpdateStandUp() {
  if (state != EnemyState::StandUp) return;
  stateTime += engine::Time::deltaTime();
  if (stateTime > kStandUpSeconds) SetState(EnemyState::Threat);
}

void Enemy::GetHit() {}

void Enemy::UpdateGetHit() { UpdateFlinch(EnemyState::GetHit); }

void Enemy::Threat() {}

void Enemy::UpdateThreat() { UpdateFlinch(EnemyState::Threat); }

// Shared by both flinch states. A knocked-down enemy passes through Threat as well, which is how
// its default face returns after GetHitAllBody. UpdateIdle has already run this frame, so the next
// action is chosen in the next one.
void Enemy::UpdateFlinch(EnemyState flinch) {
  if (state != flinch) return;
  stateTime += engine::Time::deltaTime();
  if (stateTime > kFlinchSeconds) {
    if (EnemyFace* face = enemyFace.get()) face->SetFace(FaceDefault);
    SetState(EnemyState::Idle);
  }
}

// Exactly zero health counts as dead: 10 health less 10 damage is enough.
void Enemy::UpdateAlive() {
  if (transform().position().y <= kFallOutHeight || Health <= 0) SetState(EnemyState::Die);
}

// Does nothing while the cooldown runs, so a death soon after a fall does not scream twice.
void Enemy::PlayFallSound() {
  if (screamSoundCooldown > 0) return;
  // Gives 0 to 6, one index for each entry of screams; the bound and the list must change
  // together.
  const int n = engine::Random::Range(0, 7);
  const float pitch = engine::Random::Range(0.8f, 1.21f);
  // Shared by every enemy: the names resolve once per audio manager.
  static SoundRef screams[] = {SoundRef("enemy_death_00"), SoundRef("enemy_death_01"), SoundRef("enemy_death_02"),
                               SoundRef("enemy_death_03"), SoundRef("enemy_death_04"), SoundRef("enemy_death_05"),
                               SoundRef("enemy_death_06")};
  SoundRef& scream = screams[n];
  // The entry is shared between enemies, so the pitch is set anew before each Play.
  scream.Pitch(pitch);
  scream.Play();
  screamSoundCooldown = kScreamCooldown;
}

// Entry method of the final state. Listeners are called first, while the enemy still has its
// living look; state is already Die, so a hit they cause is ignored.
void Enemy::Die() {
  OnDeath.Invoke(this);
  PlayFallSound();
  if (EnemyFace* face = enemyFace.get()) face->SetFace(FaceOnDeath);
  // The body was kept upright while alive; now it may topple under physics.
  if (engine::Rigidbody* body = rigidBody.get()) body->SetFreezeRotation(false);
  ApplyDeadLook();
}

// Recolours the whole hierarchy by tag, inactive renderers included, so a body model switched on
// later looks dead too.
void Enemy::ApplyDeadLook() {
  const MaterialAsset& dead = ProjectSettings::MaterialEnemyDead();
  const MaterialAsset& hair = ProjectSettings::MaterialColorlessDarkGray();
  for (engine::MeshRenderer* renderer : FindRenderers(transform())) {
    if (renderer->CompareTag(TagManager::TagEnemyHair))
      SetAllSlots(*renderer, hair);
    else if (!renderer->CompareTag(TagManager::TagEnemyFace))  // faces keep their colours
      SetAllSlots(*renderer, dead);
  }
  // The dead materials carry no paint textures, so the splashes go with the living colours;
  // the body pieces then take no more paint that nobody would see.
  std::vector<packages::Paintable*> paintables;
  gameObject().GetComponentsInChildren(paintables, /*includeInactive=*/true);
  for (packages::Paintable* paintable : paintables) paintable->SetEnabled(false);
}

// Writes every state flag, so the previous state's flag goes off as the new one goes on. The
// parameters are looked up again only when the animator is not the one they came from.
void Enemy::UpdateAnimator() {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (parametersOf_.get() != a) ResolveStateParameters(*a);
  for (int s = 0; s < kStateCount; ++s) a->SetBool(stateParameters_[s], s == static_cast<int>(state));
}

// The numeric state is the index into the names, so their order must follow the enum; Attack
// drives the parameter called MeleeAttack.
void Enemy::ResolveStateParameters(engine::Animator& a) {
  // By EnemyState, Idle to Die.
  static constexpr const char* kNames[kStateCount] = {"Idle",    "Walk",   "Run",    "MeleeAttack", "Fall",
                                                      "StandUp", "GetHit", "Threat", "Die"};
  for (int s = 0; s < kStateCount; ++s) stateParameters_[s] = a.FindParameter(kNames[s]);
  parametersOf_ = &a;
}

}  // namespace game
