// Plays the game headless the way a person would, through the pointer: taps the start
// screen, and on the win or lose screen taps next. (Aiming at enemies joins when there
// are enemies to shoot.)
#pragma once

#include "app/LevelReport.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace app {

class Autoplayer {
 public:
  /// levelsToPlay < 0: no limit.
  Autoplayer(engine::World& world, const LevelReport& report, int levelsToPlay);

  /// Call before every frame: queues the taps the frame needs.
  void BeforeFrame();
  /// The requested number of levels is played and the last next tap has played.
  bool done() const { return done_; }

 private:
  bool TapButtonOf(bool winScreen);

  engine::World& world_;
  const LevelReport& report_;
  int levelsToPlay_;
  int framesOnEndScreen_ = 0;
  bool tappedStart_ = false;
  bool tappedNext_ = false;
  bool finishing_ = false;  // the last next tap is queued
  bool done_ = false;
  engine::ObjectId startedLevel_;  // ids, not addresses: a new level may reuse the old one's memory
};

}  // namespace app
