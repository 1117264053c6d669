#include "app/AutoplayTraps.h"

#include "app/AutoplayView.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "level/GameLevel.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"

namespace app {

namespace {
// Traps appear (templates switched on) and go (removed after their attack): rescan this often.
constexpr int kRescanFrames = 30;

engine::Vector3 AimPoint(const game::TrapPart& part) {
  const auto* collider = part.GetComponent<engine::Collider>();
  return collider ? collider->worldCenter() : part.transform().position();
}
}  // namespace

bool AutoplayTraps::Pick(const game::GameLevel& level, const engine::Camera& camera, float range,
                         engine::Vector2& screen) {
  if (level.id() != scannedLevel_ || ++framesSinceScan_ >= kRescanFrames) Rescan(level);
  const engine::Vector3 eye = camera.transform().position();
  float best = range;
  for (const auto& ref : parts_) {
    const game::TrapPart* part = ref.get();
    if (!part || !part->gameObject().activeInHierarchy() || !StillToWake(*part)) continue;
    const engine::Vector3 p = AimPoint(*part);
    const float d = engine::Vector3::Distance(eye, p);
    engine::Vector2 onScreen;
    if (d >= best || !OnScreen(camera, p, onScreen) || EnemiesInReach(level, *part) < kGroup) continue;
    best = d;
    screen = onScreen;
  }
  return best < range;
}

void AutoplayTraps::Rescan(const game::GameLevel& level) {
  scannedLevel_ = level.id();
  framesSinceScan_ = 0;
  std::vector<game::TrapPart*> found;
  level.gameObject().GetComponentsInChildren(found);
  parts_.assign(found.begin(), found.end());
}

bool AutoplayTraps::StillToWake(const game::TrapPart& part) {
  const game::TrapsActivator* trap = part.trapActivator.get();
  return trap && !trap->alreadyActivated;
}

int AutoplayTraps::EnemiesInReach(const game::GameLevel& level, const game::TrapPart& part) {
  const engine::Vector3 at = part.transform().position();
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
