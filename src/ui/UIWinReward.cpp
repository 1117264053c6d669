/*
 * Switches the reward objects by one comparison each, so a repeated call also hides what an
 * earlier one showed.
 */
#include "ui/UIWinReward.h"

namespace game {

void UIWinReward::Show(SceneLevelType type) {
  const auto show = [](const engine::Ref<engine::GameObject>& o, bool visible) {
    if (engine::GameObject* g = o.get()) g->SetActive(visible);
  };
  show(weapon, type == SceneLevelType::Weapon);
  show(gift, type == SceneLevelType::Gift);
  show(boss, type == SceneLevelType::Boss);
}

}  // namespace game
