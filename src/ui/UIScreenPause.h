// The pause menu, opened by the game screen's pause button or by the app leaving the
// foreground: resume, restart, level select (and settings through a UIOverlayButton).
//
// Pause rule: the game is paused exactly while this screen is shown (its object active and
// the component enabled). Showing it sets engine::Time::SetPaused(true); hiding it in any
// way (resume, restart, level select, a ShowScreen of the controller, the scene going away)
// clears it. The pause is a factor of its own, apart from the time scale, so hit-stop and
// slow motion (which set the time scale) compose with it: while paused scaled time stands
// still whatever the time scale is, and resuming continues at the time scale of that moment
// (the one before the pause, or the one a slow motion that ended in unscaled time meanwhile
// left). Physics, enemies, the route, animations and routines waiting in scaled time stop;
// the UI, unscaled routines and sound go on.
#pragma once

#include "common/GameEvents.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/UIScreen.h"

namespace game {

class UIScreenPause : public UIScreen {
 public:
  engine::Ref<engine::Button> buttonResume;
  engine::Ref<engine::Button> buttonRestart;
  engine::Ref<engine::Button> buttonLevelSelect;
  /// Raised by the level select button after the menu closed; the controller passes it on
  /// as the game screen's OnLevelSelect.
  GameEvent OnLevelSelect;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonResume", &UIScreenPause::buttonResume)
        .Field("buttonRestart", &UIScreenPause::buttonRestart)
        .Field("buttonLevelSelect", &UIScreenPause::buttonLevelSelect);
  }

  /// Closes the menu: play goes on.
  void Resume() { Deactivate(); }
  /// Closes the menu, then raises OnRestartLevel.
  void Restart();
  /// Closes the menu, then raises OnLevelSelect.
  void LevelSelect();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
