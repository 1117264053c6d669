// Base of the game's screens: plain views whose buttons raise the three requests the UI
// controller forwards to the game manager.
#pragma once

#include <cstdint>
#include <string>

#include "common/GameEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class UIScreen : public engine::Component {
 public:
  GameEvent OnStartLevel, OnNextLevel, OnRestartLevel;
  int32_t lvl = 0;  // the account's level when the UI was wired; only written to a log line

  /// Shows the screen (activates its object) / hides it.
  virtual void Activate();
  virtual void Deactivate();

  void StartLevel() { OnStartLevel.Invoke(); }
  void RestartLevel() { OnRestartLevel.Invoke(); }
  /// Logs "uscreen lvl: <lvl>" and raises OnNextLevel.
  void NextLevel();

 protected:
  /// Subscribes a screen operation to a button's click, if the button is set.
  template <class S, class Op>
  static void Wire(const engine::Ref<engine::Button>& button, S* screen, Op op) {
    if (engine::Button* b = button.get()) b->onClick.AddListener(screen, op);
  }
  /// Writes text into the label, if the label is set.
  static void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
  }
};

}  // namespace game
