#include "app/LevelReport.h"

#include "app/LevelMechanics.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "enemies/EnemyBigBoss.h"
#include "game/GameManager.h"
#include "level/GameLevel.h"
#include "packages/meshpaint/PaintCoverage.h"

namespace app {

namespace {
// "dead" once every big boss of the level is dead, "alive" while one lives, empty without one.
std::string BossOutcome(const game::GameLevel& level) {
  std::vector<game::EnemyBigBoss*> bosses;
  level.gameObject().GetComponentsInChildren(bosses, /*includeInactive=*/true);
  if (bosses.empty()) return {};
  for (const game::EnemyBigBoss* boss : bosses)
    if (!boss->IsDead()) return "alive";
  return "dead";
}
}  // namespace

void LevelReport::AfterFrame() {
  game::GameManager* gm = game::GameManager::Instanse();
  game::GameLevel* current = gm ? gm->gameLevel.get() : nullptr;
  if (current && current == level_.get() && !levelFinished_) pacing_.AfterFrame(*current, world_.clock().unscaledTime);
  if (!current || current == level_.get()) return;
  // A new level: a level left unfinished (restart, level select) is reported as such.
  if (level_ && !levelFinished_) Print("none");
  level_ = current;
  sawLevel_ = true;
  levelFinished_ = false;
  startFrame_ = world_.clock().frameCount;
  startTime_ = world_.clock().unscaledTime;
  levelIndex_ = gm->currentLevelNumber;
  scene_ = world_.sceneName();
  pacing_.Begin(*current, startTime_);
  mechanics_ = LevelMechanics::Of(*current);
  // Subscribed after the manager, so the payout is settled when these run.
  engine::Ref<game::GameLevel> watched(current);
  current->OnWin.AddListener([this, watched] {
    if (watched == level_ && !levelFinished_) Print("win");
  });
  current->OnLoose.AddListener([this, watched] {
    if (watched == level_ && !levelFinished_) Print("lose");
  });
}

void LevelReport::Finish() {
  // A level whose scene loaded in the very last frame was never played: nothing to report.
  if (level_ && !levelFinished_ && world_.clock().frameCount > startFrame_) Print("none");
}

void LevelReport::Print(const std::string& result) {
  game::GameLevel* level = level_.get();
  levelFinished_ = true;
  lastResult_ = result;
  if (result != "none") ++finished_;
  int kills = level ? level->EnemiesKilled() : 0;
  int payout = result == "win" && level ? game::GameManager::Payout(*level) : 0;
  nlohmann::ordered_json line = {
      {"level", levelIndex_},
      {"scene", scene_},
      {"result", result},
      {"kills", kills},
      {"coins", payout},
      {"progress", level ? level->GetLevelProgress() : 0.0f},
      {"frames", world_.clock().frameCount - startFrame_},
      {"seconds", world_.clock().unscaledTime - startTime_},
      {"painted", packages::PaintCoverage::Measure(world_).fraction()},
      {"traps", level ? level->trapsActivated() : 0},
      {"pickups", level ? level->CoinsCollected() : 0},
      {"first_target", pacing_.firstTargetSeconds()},
      {"quiet_max", pacing_.quietestSeconds()},
  };
  if (std::string boss = level ? BossOutcome(*level) : std::string(); !boss.empty()) line["boss"] = boss;
  line["mechanics"] = mechanics_;
  std::cout << line.dump() << std::endl;
}

}  // namespace app
