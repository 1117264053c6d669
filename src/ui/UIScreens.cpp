/*
 * Implements the main screens as thin views: setters fill labels and child widgets where these are
 * set, and buttons call methods that raise requests. Level numbers arrive zero-based and
 * LevelLabel turns them into the shown text, so 0 reads "LEVEL 1". The start screen also polls for
 * a tap each frame, and the win screen remembers the level number and the level kinds to work out
 * its reward.
 */
#include "ui/UIScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "ui/UIOverlayButton.h"

namespace game {

std::string LevelLabel(int zeroBasedLevel) { return "LEVEL " + std::to_string(zeroBasedLevel + 1); }

// --- start ------------------------------------------------------------------------------

void UIScreenStart::Awake() {
  Wire(buttonHome, this, &UIScreenStart::LevelSelect);
  Wire(buttonStart, this, &UIScreenStart::StartLevel);
}

void UIScreenStart::Update() {
  if (engine::Input::GetMouseButtonDown(0) && TapIsOnThisScreen()) StartLevel();
}

// Decides by the graphic the raycast returns. No hit, or no UI system to ask, counts as a tap on
// this screen; a graphic outside this screen's hierarchy belongs to another one.
bool UIScreenStart::TapIsOnThisScreen() const {
  const engine::UISystem* ui = engine::UISystem::Current();
  const engine::Graphic* hit = ui ? ui->Raycast(engine::Input::mousePosition()) : nullptr;
  if (!hit) return true;
  if (!hit->transform().IsChildOf(&transform())) return false;  // a screen drawn over this one
  // The hit is a graphic, so it is first mapped to its button; a hit with no button, or with one
  // lacking UIOverlayButton, still starts the level.
  const engine::Button* button = engine::UISystem::ButtonFor(*hit);
  return !(button && button->GetComponent<UIOverlayButton>());
}

void UIScreenStart::SetLevelNumber(int number) {
  if (UILevelProgress* progress = levelProgress.get()) progress->SetLevelNumber(number);
  SetLabel(textLevelNumber, LevelLabel(number));
}

void UIScreenStart::SetLevelTypes(std::vector<SceneLevelType> types) {
  if (UILevelProgress* progress = levelProgress.get()) progress->SetLevelTypes(std::move(types));
}

void UIScreenStart::SetPlayerBalance(int balance) { SetLabel(textBalance, std::to_string(balance)); }

// --- game -------------------------------------------------------------------------------

void UIScreenGame::Awake() {
  Wire(buttonHome, this, &UIScreenGame::LevelSelect);
  Wire(buttonRestart, this, &UIScreenGame::RestartLevel);
}

void UIScreenGame::SetLevelNumber(int number) { SetLabel(textLevelNumber, LevelLabel(number)); }

void UIScreenGame::SetLevelProgress(float value) {
  if (UIProgressBar* bar = progressBar.get()) bar->SetValue(value);
}

void UIScreenGame::ShowGameMessage(const std::string& message, UIGameMessageType messageType) {
  if (UIGameMessage* m = gameMessage.get()) m->ShowMessage(message, messageType);
}

// --- win and lose -----------------------------------------------------------------------

void UIScreenWin::Start() {
  Wire(buttonNext, this, &UIScreenWin::NextLevel);
  Wire(buttonRestart, this, &UIScreenWin::RestartLevel);
}

void UIScreenWin::SetEnemyKills(int count) { SetLabel(textEnemyKills, std::to_string(count)); }
void UIScreenWin::SetCoinsCollected(int count) { SetLabel(textCoinsCollected, std::to_string(count)); }
void UIScreenWin::SetLevelNumber(int number) {
  SetLabel(textLevelNumber, LevelLabel(number));
  // Must be stored before ShowReward, which reads it; until the first call the default 0 selects
  // the first level's kind.
  levelNumber_ = number;
  ShowReward();
}

void UIScreenWin::SetLevelTypes(std::vector<SceneLevelType> types) {
  levelTypes_ = std::move(types);
  ShowReward();
}

// Both setters call this, so number and kinds may arrive in either order and the later call
// settles the reward. With three kinds listed, numbers 0 to 2 pick an entry, while 3 or -1 passes
// Nothing.
void UIScreenWin::ShowReward() {
  UIWinReward* shown = reward.get();
  if (!shown) return;
  const bool listed = levelNumber_ >= 0 && levelNumber_ < static_cast<int>(levelTypes_.size());
  shown->Show(listed ? levelTypes_[static_cast<size_t>(levelNumber_)] : SceneLevelType::Nothing);
}

void UIScreenLoose::Start() {
  Wire(buttonNext, this, &UIScreenLoose::NextLevel);
  Wire(buttonRestart, this, &UIScreenLoose::RestartLevel);
}

}  // namespace game
