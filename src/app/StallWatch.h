// Notices a level that stopped getting anywhere: while it is being played (its player
// running the route, no outcome yet), no route progress, no kill and no trap woken for a
// stretch of game time. A headless run then ends (exit 1) instead of running forever on
// data that loads but cannot be finished, such as a waypoint whose enemies can never be
// reached.
//
//   StallWatch watch(world, 120);        // seconds of game time; 0: never
//   ... after every frame:  if (watch.AfterFrame()) stop the run;
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {
class GameLevel;
}

namespace app {

class StallWatch {
 public:
  /// limitSeconds: game time without progress that counts as a stall (> 0), or 0 for none.
  StallWatch(engine::World& world, double limitSeconds) : world_(world), limit_(limitSeconds) {}

  /// Call after every frame. True from the frame the current level is found stalled on;
  /// that frame logs one error line naming the level and what it waits for.
  bool AfterFrame();
  bool stalled() const { return stalled_; }

  /// What the level's player waits for, e.g. "the player waits for waypoint 3 ("W3") of
  /// 7, which still has 2 enemies: "Enemy A", "Enemy B"". For the log line.
  static std::string WhatItWaitsFor(const game::GameLevel& level);

 private:
  /// Progress since the last frame (or a level other than the one watched).
  bool Progressed(game::GameLevel& level);

  engine::World& world_;
  double limit_;
  engine::Ref<game::GameLevel> level_;
  float progress_ = 0;
  int kills_ = 0;
  int traps_ = 0;
  double lastProgressTime_ = 0;  // game time
  bool stalled_ = false;
};

}  // namespace app
