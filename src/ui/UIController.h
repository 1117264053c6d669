// The UI root of a level scene: shows exactly one of the four main screens (the level
// select may lie over the start or game screen), forwards the numbers to the screens that
// show them and the screens' button presses as its own requests: start / next / restart,
// and the level select's load-a-level / reset-the-account. Over them it opens the settings
// screen and the pause menu (UIScreenPause.h: the game is paused while that is shown); the
// app leaving the foreground during play opens the pause menu, which stays until the
// player resumes.
#pragma once

#include <string>
#include <vector>

#include "common/GameEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/UIScreenLevelSelect.h"
#include "ui/UIScreenPause.h"
#include "ui/UIScreenSettings.h"
#include "ui/UIScreens.h"
#include "ui/UITypes.h"

namespace game {

class UIController : public engine::Component {
 public:
  engine::Ref<UIScreenStart> screenStart;
  engine::Ref<UIScreenGame> screenGame;
  engine::Ref<UIScreenWin> screenWin;
  engine::Ref<UIScreenLoose> screenLoose;
  engine::Ref<UIScreenLevelSelect> screenLevelSelect;  // optional
  engine::Ref<UIScreenSettings> screenSettings;        // optional
  engine::Ref<UIScreenPause> screenPause;              // optional

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("screenStart", &UIController::screenStart)
        .Field("screenGame", &UIController::screenGame)
        .Field("screenWin", &UIController::screenWin)
        .Field("screenLoose", &UIController::screenLoose)
        .Field("screenLevelSelect", &UIController::screenLevelSelect)
        .Field("screenSettings", &UIController::screenSettings)
        .Field("screenPause", &UIController::screenPause);
  }

  /// Start, game, win, lose, level select: the index is the UIScreenType; then settings
  /// and pause (so ShowScreen closes them too).
  std::vector<engine::Ref<UIScreen>> screens;
  GameEvent OnStartLevel, OnNextLevel, OnRestartLevel;
  /// The level select's requests: load this level index (the account moves there first),
  /// reset the account.
  GameEventInt OnLoadLevel;
  GameEvent OnResetAccount;
  /// A setting was changed on the settings screen (PlayerSettings::Current() holds it).
  GameEvent OnSettingsChanged;

  /// Shows that screen and hides every other one, the level select included.
  void ShowScreen(UIScreenType screenType);
  void HideAll();
  void StartLevel() { OnStartLevel.Invoke(); }
  void NextLevel() { OnNextLevel.Invoke(); }
  void RestartLevel() { OnRestartLevel.Invoke(); }
  void LoadLevel(int levelNumber) { OnLoadLevel.Invoke(levelNumber); }
  void ResetAccount() { OnResetAccount.Invoke(); }
  /// Shows the level select over the screen that is shown.
  void ShowLevelSelect();
  /// Opens the settings screen over what is shown.
  void ShowSettings();
  /// Opens the pause menu over the game screen, which pauses the game.
  void ShowPause();
  /// The app left the foreground: during play (the game screen shown) the pause menu opens.
  void OnApplicationPaused();

  /// Forwards to the start, game, win and level select screens, in that order.
  void SetLevelNumber(int number);
  /// The campaign's level kinds by level index, for the start screen's level markers.
  void SetLevelTypes(std::vector<SceneLevelType> types);
  /// The account's level as the lose and level select screens note it for their "next"
  /// log line; the start, game and win screens keep 0.
  void SetAccountLevel(int level);
  void SetPlayerBalance(int balance);
  void SetLevelProgress(float value);
  void ShowGameMessage(const std::string& message, UIGameMessageType messageType);
  void SetEnemyKills(int count);
  void SetCoinsCollected(int count);

  void Awake() override;
};

}  // namespace game
