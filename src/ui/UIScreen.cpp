#include "ui/UIScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/PlayerAccount.h"

namespace game {

void UIScreen::Activate() { gameObject().SetActive(true); }
void UIScreen::Deactivate() { gameObject().SetActive(false); }

void UIScreen::NextLevel() {
  engine::Log::Info("uscreen lvl: ", lvl);
  OnNextLevel.Invoke();
}

void UIScreen::Awake() {
  if (PlayerAccount* account = PlayerAccount::Account()) lvl = account->level;
}

}  // namespace game
