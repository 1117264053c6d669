// Watches the game manager's levels during a run and prints one JSON line per level on
// stdout: when the level is won or lost, or (result "none") when the run ends during it.
//
//   {"level":0,"scene":"Level01","result":"win","kills":0,"coins":22,"progress":1.0,
//    "frames":412,"seconds":6.87,"painted":0.031,"traps":2,"pickups":1,"first_target":0.5,
//    "quiet_max":3.2,"boss":"dead","mechanics":["coin","move:Run",...]}
// level: the index played (after an out-of-range index was replaced); coins: the payout;
// frames/seconds: simulated since the level's scene was loaded (real seconds: a hit-stop or
// a slow motion slows game time, not the run); painted: the fraction of the level's paint
// texels (of the surfaces prepared for paint) that carry paint; traps: the traps woken in
// the level; boss: "dead" or "alive" at the level's end, left out when the level has no
// big boss; pickups: coins picked up; first_target and quiet_max: real seconds until the
// first target was in view and the longest stretch with none (LevelPacing); mechanics:
// what the level puts to use (LevelMechanics).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/LevelPacing.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {
class GameLevel;
}

namespace app {

class LevelReport {
 public:
  explicit LevelReport(engine::World& world) : world_(world) {}

  /// Call after every frame.
  void AfterFrame();
  /// Call once at the end of the run.
  void Finish();

  /// Levels finished (won or lost) so far.
  int finishedLevels() const { return finished_; }
  /// True from the frame a level finished until the next level starts.
  bool betweenLevels() const { return levelFinished_; }
  /// Whether any level was seen (a game run rather than a plain scene).
  bool sawLevel() const { return sawLevel_; }
  std::string lastResult() const { return lastResult_; }

 private:
  void Print(const std::string& result);

  engine::World& world_;
  engine::Ref<game::GameLevel> level_;
  int64_t startFrame_ = 0;
  double startTime_ = 0;
  int levelIndex_ = 0;
  std::string scene_;
  bool levelFinished_ = false;
  bool sawLevel_ = false;
  int finished_ = 0;
  std::string lastResult_;
  LevelPacing pacing_;
  std::vector<std::string> mechanics_;
};

}  // namespace app
