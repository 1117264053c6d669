/*
 * Links the level's screens with the code that drives them, in both directions. Awake gathers the
 * screens in one list and subscribes to their events, which leave again as the controller's own.
 * Values go the other way, through setters that hand each one to the screens that use it and skip
 * screens that are not set. ShowScreen and HideAll work on the list that Awake builds, so they
 * need it to have run first.
 */
#include "ui/UIController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

void UIController::Awake() {
  screens = {screenStart, screenGame, screenWin, screenLoose, screenLevelSelect, screenSettings, screenPause};
  // Five names are enough for seven screens, because a missing screen from index 4 on is passed
  // over before its name is read.
  const char* names[] = {"screenStart", "screenGame", "screenWin", "screenLoose", "screenLevelSelect"};
  for (size_t i = 0; i < screens.size(); ++i) {
    UIScreen* screen = screens[i].get();
    if (!screen) {
      if (i >= 4) continue;  // level select, settings and pause are optional
      engine::Log::Warning(engine::LogCategory::Ui, "UIController \"", gameObject().name, "\": ", names[i], " is not set");
      continue;
    }
    screen->OnStartLevel.AddListener(this, &UIController::StartLevel);
    screen->OnNextLevel.AddListener(this, &UIController::NextLevel);
    screen->OnRestartLevel.AddListener(this, &UIController::RestartLevel);
  }
  if (UIScreenStart* s = screenStart.get()) s->OnLevelSelect.AddListener(this, &UIController::ShowLevelSelect);
  if (UIScreenGame* g = screenGame.get()) g->OnLevelSelect.AddListener(this, &UIController::ShowLevelSelect);
  if (UIScreenLevelSelect* select = screenLevelSelect.get()) {
    select->OnLoadLevel.AddListener(this, &UIController::LoadLevel);
    select->OnResetAccount.AddListener(this, &UIController::ResetAccount);
  }
  if (UIScreenSettings* s = screenSettings.get()) s->OnSettingsChanged.AddListener(this, [this] { OnSettingsChanged.Invoke(); });
  // The pause menu's level select is the game screen's: whoever listens there hears it.
  if (UIScreenPause* p = screenPause.get())
    p->OnLevelSelect.AddListener(this, [this] {
      // Without a game screen the pause menu's request goes nowhere.
      if (UIScreenGame* g = screenGame.get()) g->LevelSelect();
    });
  gameObject().world().applicationPaused.AddListener(this, &UIController::OnApplicationPaused);
}

void UIController::ShowSettings() {
  if (UIScreenSettings* s = screenSettings.get()) s->Activate();
}

void UIController::ShowPause() {
  if (UIScreenPause* p = screenPause.get()) p->Activate();
}

void UIController::OnApplicationPaused() {
  UIScreenGame* game = screenGame.get();
  // The game screen's own active flag stands for play; when it is off, or no game screen is set,
  // leaving the app opens nothing.
  if (game && game->gameObject().activeSelf()) ShowPause();
}

void UIController::ShowScreen(UIScreenType screenType) {
  const size_t shown = static_cast<size_t>(screenType);
  // The others are closed before the chosen screen opens. For index 1 this deactivates 0 and 2 to
  // 6, and then 1 is activated.
  for (size_t i = 0; i < screens.size(); ++i)
    if (i != shown)
      if (UIScreen* s = screens[i].get()) s->Deactivate();
  // An index outside the list opens nothing and leaves every screen closed.
  if (shown < screens.size())
    if (UIScreen* s = screens[shown].get()) s->Activate();
}

void UIController::HideAll() {
  for (const auto& s : screens)
    if (s) s->Deactivate();
}

void UIController::ShowLevelSelect() {
  // Bypasses ShowScreen, which would close the start or game screen underneath.
  if (UIScreen* s = screenLevelSelect.get()) s->Activate();
}

void UIController::SetLevelNumber(int number) {
  if (UIScreenStart* s = screenStart.get()) s->SetLevelNumber(number);
  if (UIScreenGame* s = screenGame.get()) s->SetLevelNumber(number);
  if (UIScreenWin* s = screenWin.get()) s->SetLevelNumber(number);
  if (UIScreenLevelSelect* s = screenLevelSelect.get()) s->SetLevelNumber(number);
}

void UIController::SetLevelTypes(std::vector<SceneLevelType> types) {
  // The win screen must be served first: the move below may leave types empty.
  if (UIScreenWin* w = screenWin.get()) w->SetLevelTypes(types);
  if (UIScreenStart* s = screenStart.get()) s->SetLevelTypes(std::move(types));
}

void UIController::SetAccountLevel(int level) {
  // Only the lose and level select screens note it; the others keep 0.
  if (UIScreen* s = screenLoose.get()) s->lvl = level;
  if (UIScreen* s = screenLevelSelect.get()) s->lvl = level;
}

void UIController::SetPlayerBalance(int balance) {
  if (UIScreenStart* s = screenStart.get()) s->SetPlayerBalance(balance);
}

void UIController::SetLevelProgress(float value) {
  if (UIScreenGame* s = screenGame.get()) s->SetLevelProgress(value);
}

void UIController::ShowGameMessage(const std::string& message, UIGameMessageType messageType) {
  if (UIScreenGame* s = screenGame.get()) s->ShowGameMessage(message, messageType);
}

void UIController::SetEnemyKills(int count) {
  // The controller keeps no copy of the value, so a count sent while no win screen is set is lost.
  if (UIScreenWin* s = screenWin.get()) s->SetEnemyKills(count);
}

void UIController::SetCoinsCollected(int count) {
  if (UIScreenWin* s = screenWin.get()) s->SetCoinsCollected(count);
}

}  // namespace game
