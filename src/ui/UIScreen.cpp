/*
 * Shows or hides a screen by switching its whole object, and logs lvl before raising the
 * next-level request.
 */
#include "ui/UIScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void UIScreen::Activate() { gameObject().SetActive(true); }
void UIScreen::Deactivate() { gameObject().SetActive(false); }

void UIScreen::NextLevel() {
  engine::Log::Info(engine::LogCategory::Ui, "uscreen lvl: ", lvl);
  OnNextLevel.Invoke();
}

}  // namespace game
