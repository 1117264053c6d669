// The four main screens: start, game, win and lose.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIGameMessage.h"
#include "ui/UILevelProgress.h"
#include "ui/UIProgressBar.h"
#include "ui/UIScreen.h"
#include "ui/UIWinReward.h"

namespace game {

/// "LEVEL n" with the one-based number of a zero-based level index.
std::string LevelLabel(int zeroBasedLevel);

class UIScreenStart : public UIScreen {
 public:
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<UILevelProgress> levelProgress;
  engine::Ref<engine::Text> textLevelNumber;
  engine::Ref<engine::Text> textBalance;
  engine::Ref<engine::Button> buttonStart;
  GameEvent OnLevelSelect;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonHome", &UIScreenStart::buttonHome)
        .Field("levelProgress", &UIScreenStart::levelProgress)
        .Field("textLevelNumber", &UIScreenStart::textLevelNumber)
        .Field("textBalance", &UIScreenStart::textBalance)
        .Field("buttonStart", &UIScreenStart::buttonStart);
  }

  void SetLevelNumber(int number);
  void SetLevelTypes(std::vector<SceneLevelType> types);
  void SetPlayerBalance(int balance);
  void LevelSelect() { OnLevelSelect.Invoke(); }

  void Awake() override;
  /// Any tap while the start screen is shown starts the level, except one that lands on
  /// another screen laid over it (the level select): that screen's taps are its own.
  void Update() override;

 private:
  /// False for a tap on a screen drawn over this one (the settings screen) and for one on a
  /// button that opens such a screen (UIOverlayButton): those taps do not start the level.
  bool TapIsOnThisScreen() const;
};

class UIScreenGame : public UIScreen {
 public:
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonRestart;
  engine::Ref<UIProgressBar> progressBar;
  engine::Ref<engine::Text> textLevelNumber;
  engine::Ref<UIGameMessage> gameMessage;
  GameEvent OnLevelSelect;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonHome", &UIScreenGame::buttonHome)
        .Field("buttonRestart", &UIScreenGame::buttonRestart)
        .Field("progressBar", &UIScreenGame::progressBar)
        .Field("textLevelNumber", &UIScreenGame::textLevelNumber)
        .Field("gameMessage", &UIScreenGame::gameMessage);
  }

  void SetLevelNumber(int number);
  void LevelSelect() { OnLevelSelect.Invoke(); }
  void SetLevelProgress(float value);
  void ShowGameMessage(const std::string& message, UIGameMessageType messageType);

  void Awake() override;
};

class UIScreenWin : public UIScreen {
 public:
  engine::Ref<engine::Button> buttonNext;
  engine::Ref<engine::Button> buttonRestart;
  engine::Ref<engine::Text> textEnemyKills;
  engine::Ref<engine::Text> textCoinsCollected;
  engine::Ref<engine::Text> textLevelNumber;
  /// Optional: shows the reward of the level's kind (from the level list's types).
  engine::Ref<UIWinReward> reward;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonNext", &UIScreenWin::buttonNext)
        .Field("buttonRestart", &UIScreenWin::buttonRestart)
        .Field("textEnemyKills", &UIScreenWin::textEnemyKills)
        .Field("textCoinsCollected", &UIScreenWin::textCoinsCollected)
        .Field("textLevelNumber", &UIScreenWin::textLevelNumber)
        .Field("reward", &UIScreenWin::reward);
  }

  void SetEnemyKills(int count);
  void SetCoinsCollected(int count);
  void SetLevelNumber(int number);
  /// The kinds of the level list's entries, so the reward matches the level won; a level
  /// number outside the list shows no reward.
  void SetLevelTypes(std::vector<SceneLevelType> types);

  void Start() override;

 private:
  void ShowReward();

  std::vector<SceneLevelType> levelTypes_;
  int levelNumber_ = 0;
};

class UIScreenLoose : public UIScreen {
 public:
  engine::Ref<engine::Button> buttonNext;
  engine::Ref<engine::Button> buttonRestart;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonNext", &UIScreenLoose::buttonNext).Field("buttonRestart", &UIScreenLoose::buttonRestart);
  }

  void Start() override;
};

}  // namespace game
