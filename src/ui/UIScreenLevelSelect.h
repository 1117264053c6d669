// The level select screen, laid over whatever screen is shown: a level counter stepped by
// one or five, a button that loads the counted level at once, one that resets the saved
// progress, and a close button. It cannot reach the account or the game manager itself:
// loading and resetting go out as requests (OnLoadLevel, OnResetAccount) that the UI
// controller forwards to the manager.
#pragma once

#include <cstdint>

#include "common/GameEvents.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIScreen.h"

namespace game {

class UIScreenLevelSelect : public UIScreen {
 public:
  // Designer references; a missing one is logged on the first frame and its control does
  // nothing.
  engine::Ref<engine::Button> buttonDecrease;
  engine::Ref<engine::Button> buttonDecrease5;
  engine::Ref<engine::Button> buttonIncrease;
  engine::Ref<engine::Button> buttonIncrease5;
  engine::Ref<engine::Text> textLevelNumber;  // the counter, one-based
  engine::Ref<engine::Button> buttonLoad;
  engine::Ref<engine::Button> buttonResetAccount;
  engine::Ref<engine::Button> buttonClose;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("buttonDecrease", &UIScreenLevelSelect::buttonDecrease)
        .Field("buttonDecrease5", &UIScreenLevelSelect::buttonDecrease5)
        .Field("buttonIncrease", &UIScreenLevelSelect::buttonIncrease)
        .Field("buttonIncrease5", &UIScreenLevelSelect::buttonIncrease5)
        .Field("textLevelNumber", &UIScreenLevelSelect::textLevelNumber)
        .Field("buttonLoad", &UIScreenLevelSelect::buttonLoad)
        .Field("buttonResetAccount", &UIScreenLevelSelect::buttonResetAccount)
        .Field("buttonClose", &UIScreenLevelSelect::buttonClose);
  }

  /// Highest counter value: the label's one-based number must still fit an int32.
  static constexpr int32_t kMaxCounter = INT32_MAX - 1;

  /// The counter, zero-based, in 0..kMaxCounter. Runtime.
  int32_t level = 0;
  /// Load this level index (the counter); the account moves there first. Raised by LoadLevel.
  GameEventInt OnLoadLevel;
  /// Reset the account to level 0 and no coins. Raised by ResetAccount.
  GameEvent OnResetAccount;

  /// Sets the counter (clamped to 0..kMaxCounter) and its label "{level + 1}".
  void SetLevelNumber(int levelNumber);
  /// Counter - count, never below 0.
  void DecreaseLevel(int count);
  /// Counter + count, at most kMaxCounter.
  void IncreaseLevel(int count);
  /// Asks for the counted level: the account's level becomes the counter and that level
  /// loads (a random one of the campaign past its end); the scene, this screen included,
  /// is replaced at the end of the frame.
  void LoadLevel();
  /// Asks for the account to be reset, then shows its level (the first). The level being
  /// played goes on.
  void ResetAccount();
  /// Hides the screen.
  void Close();

  /// Wires the buttons (the first time the screen is shown).
  void Start() override;

 private:
  void SetCounter(int64_t value);
  void LogMissingReferences() const;
};

}  // namespace game
