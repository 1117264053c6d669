// The UI root of a level scene: shows exactly one of the four main screens, forwards the
// numbers to the screens that show them and the screens' button presses as its own
// start / next / restart requests.
#pragma once

#include <string>
#include <vector>

#include "common/GameEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/UIScreens.h"
#include "ui/UITypes.h"

namespace game {

class UIController : public engine::Component {
 public:
  engine::Ref<UIScreenStart> screenStart;
  engine::Ref<UIScreenGame> screenGame;
  engine::Ref<UIScreenWin> screenWin;
  engine::Ref<UIScreenLoose> screenLoose;
  engine::Ref<UIScreen> screenLevelSelect;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("screenStart", &UIController::screenStart)
        .Field("screenGame", &UIController::screenGame)
        .Field("screenWin", &UIController::screenWin)
        .Field("screenLoose", &UIController::screenLoose)
        .Field("screenLevelSelect", &UIController::screenLevelSelect);
  }

  /// Start, game, win, lose, level select: the index is the UIScreenType.
  std::vector<engine::Ref<UIScreen>> screens;
  GameEvent OnStartLevel, OnNextLevel, OnRestartLevel;

  /// Shows that screen and hides every other one, the level select included.
  void ShowScreen(UIScreenType screenType);
  void HideAll();
  void StartLevel() { OnStartLevel.Invoke(); }
  void NextLevel() { OnNextLevel.Invoke(); }
  void RestartLevel() { OnRestartLevel.Invoke(); }
  void ShowLevelSelect();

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
