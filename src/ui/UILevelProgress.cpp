/*
 * Draws a row of level markers for the block of levels that holds the current one. SetLevelNumber
 * finds the block and works out a state and a popup for each node, and Init turns these into which
 * objects are visible. The popups come from levelTypes as it stands during that call, so it has to
 * be filled beforehand.
 */
#include "ui/UILevelProgress.h"

#include <string>

#include "engine/ui/Text.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool visible) {
  if (engine::GameObject* g = o.get()) g->SetActive(visible);
}
}  // namespace

void UILevelProgressNode::Init(LevelProgressNodeType nodeType, SceneLevelType popupType, int level) {
  // Each case sets all four objects, so a node used again for another level keeps nothing of its
  // old state.
  switch (nodeType) {
    case LevelProgressNodeType::Closed:
      Show(levelClosed, true), Show(levelComplete, false), Show(levelActive, false), Show(levelNumber, false);
      break;
    case LevelProgressNodeType::Active:
      Show(levelActive, true), Show(levelNumber, true), Show(levelComplete, false), Show(levelClosed, false);
      break;
    case LevelProgressNodeType::Complete:
      Show(levelComplete, true), Show(levelActive, false), Show(levelClosed, false), Show(levelNumber, false);
      break;
  }
  // The label counts from one, so level 6 reads "7". Every node is given the current level rather
  // than its own, which works because only the Active node shows its number.
  if (engine::GameObject* label = levelNumber.get())
    if (auto* text = label->GetComponent<engine::Text>()) text->SetText(std::to_string(level + 1));
  switch (popupType) {
    case SceneLevelType::Nothing: Show(popupBoss, false), Show(popupGift, false), Show(popupWeapon, false); break;
    case SceneLevelType::Boss: Show(popupBoss, true), Show(popupGift, false), Show(popupWeapon, false); break;
    case SceneLevelType::Gift: Show(popupGift, true), Show(popupBoss, false), Show(popupWeapon, false); break;
    case SceneLevelType::Weapon: Show(popupWeapon, true), Show(popupBoss, false), Show(popupGift, false); break;
  }
}

void UILevelProgress::SetLevelNumber(int number) {
  const int n = static_cast<int>(levelNodes.size());
  // An empty row must stop here, since the remainder by zero below is undefined.
  if (n <= 0) return;
  // With 5 nodes and number 7, r is 2 and base is 5: nodes 0 and 1 are Complete, node 2 is Active,
  // 3 and 4 are Closed, and the popups come from entries 5 to 9.
  const int r = number % n;  // truncating, as the block arithmetic expects
  const int base = number - r;
  for (int i = 0; i < n; ++i) {
    LevelProgressNodeType type =
        i > r ? LevelProgressNodeType::Closed : (i == r ? LevelProgressNodeType::Active : LevelProgressNodeType::Complete);
    SceneLevelType popup = SceneLevelType::Nothing;
    int index = base + i;
    // Levels beyond the end of the list keep Nothing, which hides all three popups.
    if (index >= 0 && index < static_cast<int>(levelTypes.size())) popup = levelTypes[index];
    if (UILevelProgressNode* node = levelNodes[i].get()) node->Init(type, popup, number);
  }
}

}  // namespace game
