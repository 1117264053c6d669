/*
 * Measures, frame by frame, how long the player goes without a target in view. Begin resets the
 * times, AfterFrame then has to run each frame, and the two getters can be read mid-run. Enemies
 * are read from the level each time, while traps come from a cached list that is rebuilt every 30
 * frames.
 */
#include "app/LevelPacing.h"

#include <algorithm>

#include "app/AutoplayTraps.h"
#include "app/AutoplayView.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "level/GameLevel.h"

namespace app {

namespace {
// Traps come and go with the level (templates switched on, removed after acting).
constexpr int kRescanFrames = 30;

// The range test comes first, so OnScreen runs only for points closer than kRange; the screen
// position it fills in is not used.
bool InView(const engine::Camera& camera, engine::Vector3 p) {
  engine::Vector2 screen;
  return engine::Vector3::Distance(camera.transform().position(), p) < LevelPacing::kRange &&
         OnScreen(camera, p, screen);
}
}  // namespace

void LevelPacing::Begin(const game::GameLevel& level, double time) {
  // Setting lastSeen_ to the start makes the opening stretch count as quiet time.
  start_ = now_ = lastSeen_ = time;
  longest_ = 0;
  firstSeen_ = -1;
  RescanTraps(level);
}

void LevelPacing::AfterFrame(const game::GameLevel& level, double time) {
  now_ = time;
  if (++framesSinceScan_ >= kRescanFrames) RescanTraps(level);
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !TargetInView(level, *camera)) {
    longest_ = std::max(longest_, now_ - lastSeen_);
    return;
  }
  if (firstSeen_ < 0) firstSeen_ = now_ - start_;
  // Has to run before lastSeen_ moves: last seen at 12 and now at 15 gives a stretch of 3.
  longest_ = std::max(longest_, now_ - lastSeen_);
  lastSeen_ = now_;
}

double LevelPacing::firstTargetSeconds() const { return firstSeen_ >= 0 ? firstSeen_ : now_ - start_; }

double LevelPacing::quietestSeconds() const { return std::max(longest_, now_ - lastSeen_); }

bool LevelPacing::TargetInView(const game::GameLevel& level, const engine::Camera& camera) {
  for (const auto& ref : level.enemies) {
    auto* enemy = dynamic_cast<game::Enemy*>(ref.get());
    if (enemy && enemy->state != game::EnemyState::Die && enemy->gameObject().activeInHierarchy() &&
        InView(camera, enemy->transform().position()))
      return true;
  }
  for (const auto& ref : traps_) {
    // The component may have gone since the last scan, so the reference is checked before use.
    const engine::Component* trap = ref.get();
    if (trap && trap->gameObject().activeInHierarchy() && AutoplayTraps::StillToWake(*trap) &&
        InView(camera, trap->transform().position()))
      return true;
  }
  return false;
}

void LevelPacing::RescanTraps(const game::GameLevel& level) {
  framesSinceScan_ = 0;
  traps_.clear();
  for (engine::Component* trap : AutoplayTraps::ScanTraps(level)) traps_.emplace_back(trap);
}

}  // namespace app
