// Base of the game's screens: plain views whose buttons raise the three requests the UI
// controller forwards to the game manager.
#pragma once

#include <cstdint>

#include "common/GameEvents.h"
#include "engine/core/Component.h"

namespace game {

class UIScreen : public engine::Component {
 public:
  GameEvent OnStartLevel, OnNextLevel, OnRestartLevel;
  int32_t lvl = 0;  // the account's level when the UI was wired; only written to a log line

  /// Shows the screen (activates its object) / hides it.
  virtual void Activate();
  virtual void Deactivate();

  void StartLevel() { OnStartLevel.Invoke(); }
  void RestartLevel() { OnRestartLevel.Invoke(); }
  /// Logs "uscreen lvl: <lvl>" and raises OnNextLevel.
  void NextLevel();
};

}  // namespace game
