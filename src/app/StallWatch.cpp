/*
 * Measures how much game time has passed since the level last moved forward, and latches a stall
 * once that reaches the limit. Each frame AfterFrame finds the current level through the game
 * manager and compares it with the values Progressed stored before. A change, or a level not in
 * play, restarts the measurement. When the limit is hit, WhatItWaitsFor turns the player's next
 * waypoint into a readable reason for the log.
 */
#include "app/StallWatch.h"

#include <sstream>

#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "level/GameLevel.h"
#include "player/Player.h"

namespace app {

bool StallWatch::Progressed(game::GameLevel& level) {
  const float progress = level.GetLevelProgress();
  // A different level counts as progress, so the first level seen starts with a full allowance.
  // Route progress must rise to count; moving back does not.
  const bool changed = &level != level_.get() || progress > progress_ || level.EnemiesKilled() != kills_ ||
                       level.trapsActivated() != traps_;
  level_ = &level;
  progress_ = progress;
  kills_ = level.EnemiesKilled();
  traps_ = level.trapsActivated();
  return changed;
}

bool StallWatch::AfterFrame() {
  // A stall is final: once found, it is returned from here and the error is not logged again.
  if (stalled_ || limit_ <= 0) return stalled_;
  game::GameManager* gm = game::GameManager::Instanse();
  game::GameLevel* level = gm ? gm->gameLevel.get() : nullptr;
  const double now = world_.clock().time;
  // Only a level in play can stall (its player running the route, no outcome yet): the
  // start and end screens wait for a person.
  const game::Player* player = level ? level->player.get() : nullptr;
  const bool inPlay = player && player->playerState == game::PlayerState::Move &&
                      level->state != game::GameLevelState::AfterGame;
  // Progressed is skipped while the level is not in play, so its stored values stay as they were
  // until play resumes.
  if (!inPlay || Progressed(*level)) {
    lastProgressTime_ = now;
    return false;
  }
  // With a limit of 120 and the last progress at 30 s, the stall is found on the first frame at or
  // after 150 s.
  if (now - lastProgressTime_ < limit_) return false;
  stalled_ = true;
  engine::Log::Error(engine::LogCategory::App, "Level ", gm->currentLevelNumber, " (scene \"", world_.sceneName(),
                     "\") made no progress for ", limit_, " s of game time (no route progress, kill, trap or outcome): ",
                     WhatItWaitsFor(*level), "; the run ends (--stall-seconds sets the limit)");
  return true;
}

std::string StallWatch::WhatItWaitsFor(const game::GameLevel& level) {
  std::ostringstream s;
  const game::Player* player = level.player.get();
  if (!player) return "the level has no player";
  const int count = level.waypoints ? static_cast<int>(level.waypoints->size()) : 0;
  const int next = player->waypointNumber + 1;
  // No target past the end of the route: with 7 waypoints, waypointNumber 2 gives waypoint 3, but
  // 6 gives 7, which is out of range.
  const game::Waypoint* target = next < count ? (*level.waypoints)[next].get() : nullptr;
  if (!target) {
    s << "the player has no waypoint " << next << " of " << count << " to go to";
    return s.str();
  }
  s << "the player waits for waypoint " << next << " (\"" << target->gameObject().name << "\") of " << count;
  if (!target->enemies.empty()) {
    s << ", which still has " << target->enemies.size() << (target->enemies.size() == 1 ? " enemy:" : " enemies:");
    const char* separator = " ";
    for (const auto& enemy : target->enemies) {
      // An entry whose object is gone is still in the count above but has no name to print.
      if (const auto* e = enemy.get()) s << separator << '"' << e->gameObject().name << '"';
      separator = ", ";
    }
  } else if (!target->AvailableForMove()) {
    s << ", whose wait of " << target->waitTime << " s has run " << target->waitTimeCurrent << " s";
  } else {
    s << ", which is open, but the player gets no nearer";
  }
  return s.str();
}

}  // namespace app
