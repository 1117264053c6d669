#include "ui/UIScreens.h"

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "ui/UIOverlayButton.h"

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
  if (engine::Input::GetMouseButtonDown(0) && TapIsOnThisScreen()) StartLevel();
}

bool UIScreenStart::TapIsOnThisScreen() const {
  const engine::UISystem* ui = engine::UISystem::Current();
  const engine::Graphic* hit = ui ? ui->Raycast(engine::Input::mousePosition()) : nullptr;
  if (!hit) return true;
  if (!hit->transform().IsChildOf(&transform())) return false;  // a screen drawn over this one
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
void UIScreenWin::SetLevelNumber(int number) { SetLabel(textLevelNumber, LevelLabel(number)); }

void UIScreenLoose::Start() {
  Wire(buttonNext, this, &UIScreenLoose::NextLevel);
  Wire(buttonRestart, this, &UIScreenLoose::RestartLevel);
}

}  // namespace game
