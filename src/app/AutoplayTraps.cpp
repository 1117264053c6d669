/*
 * Picks the trap the autoplayer taps next and the screen point to tap. Pick works from a cached
 * list of candidates, which Rescan rebuilds from the level's object tree when the level changes or
 * the list gets old. A candidate must still be asleep, near, on screen and worth waking, and a ray
 * from the weapon's muzzle must reach it. The list also holds the time already spent on each trap,
 * so one AutoplayTraps object has to be kept from call to call for the give-up limit to work.
 */
#include "app/AutoplayTraps.h"

#include "app/AutoplayView.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBigBoss.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "level/GameLevel.h"
#include "traps/MinigunTowerController.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"
#include "traps/ZodoziBarrelTrap.h"
#include "player/Player.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSocket.h"

namespace app {

namespace {

// Calls visit on every component of t and the objects below it, leaving out the subtree at
// skip and, unless includeInactive, inactive objects with all below them.
template <class Visit>
void VisitComponents(const engine::Transform& t, const engine::Transform* skip, bool includeInactive, Visit&& visit) {
  // The active state counts only for an object whose isLive() is true; one for which it is false
  // is walked in either mode.
  const engine::GameObject& o = t.gameObject();
  if (&t == skip || (!includeInactive && o.isLive() && !o.activeInHierarchy())) return;
  for (const auto& c : o.components()) visit(*c);
  for (const engine::Transform* child : t.children()) VisitComponents(*child, skip, includeInactive, visit);
}

// When Find gives null for the enemies' group, no node equals skip and the whole tree is visited.
template <class Visit>
void VisitOutsideEnemies(const game::GameLevel& level, bool includeInactive, Visit&& visit) {
  const engine::Transform& root = level.transform();
  VisitComponents(root, root.Find("LevelCore/Enemies"), includeInactive, visit);
}

// Traps appear (templates switched on) and go (removed after their attack): rescan this often.
constexpr int kRescanFrames = 30;
constexpr uint32_t kDefaultLayerMask = 1u << 0;  // layer 0, "Default"

// The collider may sit on a child object. Without one, the aim falls back to the component's own
// origin.
engine::Vector3 AimPoint(const engine::Component& target) {
  const auto* collider = target.gameObject().GetComponentInChildren<engine::Collider>();
  return collider ? collider->worldCenter() : target.transform().position();
}
}  // namespace

// Writes screen only on accepting a candidate, so the caller's value is untouched when the result
// is false.
bool AutoplayTraps::Pick(const game::GameLevel& level, const engine::Camera& camera, float range,
                         engine::Vector2& screen) {
  // The counter counts calls, not frames: Autoplayer does not call while the pointer is busy or an
  // enemy is attacking. The 30th call after a scan rescans; a new level id does so at once.
  if (level.id() != scannedLevel_ || ++framesSinceScan_ >= kRescanFrames) Rescan(level);
  const engine::Vector3 eye = camera.transform().position();
  float best = range;
  Target* chosen = nullptr;
  for (Target& candidate : targets_) {
    const engine::Component* target = candidate.trap.get();
    // The list can be many calls old, so a trap may since have been destroyed, switched off or
    // woken.
    if (!target || candidate.secondsAimed >= kSecondsPerTrap || !target->gameObject().activeInHierarchy() || !StillToWake(*target))
      continue;
    const engine::Vector3 p = AimPoint(*target);
    const float d = engine::Vector3::Distance(eye, p);
    engine::Vector2 onScreen;
    // The distance test comes first to spare the costlier ones, and the ray comes last. OnScreen
    // must run before ShotMeets, which reads the point it fills in. On equal distances the earlier
    // candidate stays.
    if (d >= best || !OnScreen(camera, p, onScreen) || !WorthWaking(level, *target, p) ||
        !ShotMeets(level, *target, onScreen))
      continue;
    best = d;
    screen = onScreen;
    chosen = &candidate;
  }
  if (!chosen) return false;
  // Adds one frame's time for each pick, so at 60 frames per second a trap is given up after about
  // 480 picks, however long the taps between them take.
  chosen->secondsAimed += engine::Time::deltaTime();
  return true;
}

void AutoplayTraps::Rescan(const game::GameLevel& level) {
  scannedLevel_ = level.id();
  framesSinceScan_ = 0;
  // Time already spent carries over to the traps still there.
  std::vector<Target> previous = std::move(targets_);
  // A moved-from vector has no guaranteed content, so it is emptied before keep appends to it.
  targets_.clear();
  auto keep = [&](engine::Component* trap) {
    float secondsAimed = 0;
    for (const Target& t : previous)
      if (t.trap.get() == trap) secondsAimed = t.secondsAimed;
    targets_.push_back({engine::Ref<engine::Component>(trap), secondsAimed});
  };
  for (engine::Component* trap : ScanTraps(level)) keep(trap);
  bosses_.clear();
  // Inactive objects are included here, so a boss that is not switched on yet already makes the
  // towers worth waking.
  VisitOutsideEnemies(level, /*includeInactive=*/true, [this](engine::Component& c) {
    if (auto* boss = dynamic_cast<game::EnemyBigBoss*>(&c)) bosses_.emplace_back(boss);
  });
}

std::vector<engine::Component*> AutoplayTraps::ScanTraps(const game::GameLevel& level) {
  std::vector<engine::Component*> parts, barrels, towers;
  VisitOutsideEnemies(level, /*includeInactive=*/false, [&](engine::Component& c) {
    if (dynamic_cast<game::TrapPart*>(&c)) parts.push_back(&c);
    else if (dynamic_cast<game::ZodoziBarrelTrap*>(&c)) barrels.push_back(&c);
    else if (dynamic_cast<game::MinigunTowerController*>(&c)) towers.push_back(&c);
  });
  // This order also settles ties in Pick: parts win over barrels, and barrels over towers.
  parts.insert(parts.end(), barrels.begin(), barrels.end());
  parts.insert(parts.end(), towers.begin(), towers.end());
  return parts;
}

bool AutoplayTraps::WorthWaking(const game::GameLevel& level, const engine::Component& target, engine::Vector3 at) const {
  // A tower fights only the boss, so the enemies around it do not matter: only a boss to fight.
  if (dynamic_cast<const game::MinigunTowerController*>(&target)) return BossAlive();
  return EnemiesInReach(level, at) >= kGroup;
}

// A boss destroyed since the last scan leaves a null Ref and counts as dead.
bool AutoplayTraps::BossAlive() const {
  for (const auto& boss : bosses_)
    if (boss && !boss->IsDead()) return true;
  return false;
}

bool AutoplayTraps::StillToWake(const engine::Component& target) {
  if (const auto* part = dynamic_cast<const game::TrapPart*>(&target)) {
    // Parts that share an activator drop out together once it has fired. A part without one is not
    // a target.
    const game::TrapsActivator* trap = part->trapActivator.get();
    return trap && !trap->alreadyActivated;
  }
  if (const auto* barrel = dynamic_cast<const game::ZodoziBarrelTrap*>(&target)) return !barrel->activated;
  if (const auto* tower = dynamic_cast<const game::MinigunTowerController*>(&target)) return !tower->activated;
  return false;
}

bool AutoplayTraps::ShotMeets(const game::GameLevel& level, const engine::Component& target, engine::Vector2 screen) {
  const auto* player = dynamic_cast<const game::Player*>(level.GetPlayer());
  const game::WeaponSocket* socket = player ? player->weaponSocket.get() : nullptr;
  const game::Weapon* weapon = socket ? socket->weapon.get() : nullptr;
  const engine::Transform* muzzle = weapon ? weapon->shootingPoint.get() : nullptr;
  if (!muzzle) return false;
  const engine::Vector3 from = muzzle->position();
  // The vector is not normalised: its length is the distance to the aimed point, which the ray
  // below needs.
  const engine::Vector3 along = socket->AimPoint(screen) - from;
  if (along.magnitude() <= 0) return false;
  // What the bullet strikes on its way: by ray (ground, traps, enemies) or bodily (a barrel
  // on the Default layer).
  const uint32_t struck = game::Bullet::ImpactLayers() | kDefaultLayerMask;
  engine::RaycastHit hit;
  // The extra half unit lets the ray touch a surface lying right at the aimed point: for a point
  // 10 away it runs 10.5. The collider struck may belong to a child of the target, hence the test
  // through the hierarchy.
  return engine::Physics::Raycast(from, along, along.magnitude() + 0.5f, struck, hit, engine::QueryTriggers::Ignore) &&
         hit.collider->transform().IsChildOf(&target.transform());
}

// The limit itself counts as in reach: live enemies at 3, 7 and 7.5 give 2, just enough for
// kGroup.
int AutoplayTraps::EnemiesInReach(const game::GameLevel& level, engine::Vector3 at) {
  int count = 0;
  for (const auto& ref : level.enemies) {
    const auto* enemy = dynamic_cast<const game::Enemy*>(ref.get());
    if (enemy && enemy->state != game::EnemyState::Die &&
        engine::Vector3::Distance(enemy->transform().position(), at) <= kReach)
      ++count;
  }
  return count;
}

}  // namespace app
