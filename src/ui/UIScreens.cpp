#include "ui/UIScreens.h"

#include "engine/input/Input.h"

namespace game {

namespace {
/// Subscribes a screen operation to a button's click, if the button is set.
template <class S, class Op>
void Wire(const engine::Ref<engine::Button>& button, S* screen, Op op) {
  if (engine::Button* b = button.get()) b->onClick.AddListener(screen, op);
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->SetText(text);
}
}  // namespace

std::string LevelLabel(int zeroBasedLevel) { return "LEVEL " + std::to_string(zeroBasedLevel + 1); }

// --- start ------------------------------------------------------------------------------

void UIScreenStart::Awake() {
  Wire(buttonHome, this, &UIScreenStart::LevelSelect);
  Wire(buttonStart, this, &UIScreenStart::StartLevel);
}

void UIScreenStart::Update() {
  if (engine::Input::GetMouseButtonDown(0)) StartLevel();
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
  levelNumber_ = number;
  ShowReward();
}

void UIScreenWin::SetLevelTypes(std::vector<SceneLevelType> types) {
  levelTypes_ = std::move(types);
  ShowReward();
}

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
