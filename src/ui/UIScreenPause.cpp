/*
 * Ties the engine's pause flag to this screen's enable and disable callbacks, so the buttons only
 * hide the menu and never touch the flag themselves.
 */
#include "ui/UIScreenPause.h"

#include "engine/core/Time.h"

namespace game {

void UIScreenPause::Awake() {
  if (engine::Button* b = buttonResume.get()) b->onClick.AddListener(this, &UIScreenPause::Resume);
  if (engine::Button* b = buttonRestart.get()) b->onClick.AddListener(this, &UIScreenPause::Restart);
  if (engine::Button* b = buttonLevelSelect.get()) b->onClick.AddListener(this, &UIScreenPause::LevelSelect);
}

void UIScreenPause::OnEnable() { engine::Time::SetPaused(true); }
void UIScreenPause::OnDisable() { engine::Time::SetPaused(false); }

// Like LevelSelect, hides the menu before raising the event, so listeners run with it already
// closed.
void UIScreenPause::Restart() {
  Deactivate();
  RestartLevel();
}

void UIScreenPause::LevelSelect() {
  Deactivate();
  OnLevelSelect.Invoke();
}

}  // namespace game
