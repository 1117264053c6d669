// Pops up short kill messages on the game screen: one animated message object per type,
// each with its own text label; showing one hides whichever was up and plays the chosen
// one's "Show" state from its start. The headshot notice has a lane of its own: it hides
// and is hidden by no kill message, so "Headshot" and "First Kill" can show together.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/UITypes.h"

namespace game {

class UIGameMessage : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Animator>> messageAnimators;  // one per type, in type order
  std::vector<engine::Ref<engine::Text>> messageViews;            // their labels

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("messageAnimators", &UIGameMessage::messageAnimators).Field("messageViews", &UIGameMessage::messageViews);
  }

  static constexpr const char* kShowState = "Show";

  void ShowMessage(const std::string& message, UIGameMessageType messageType);

  void Awake() override;

 private:
  /// Hides the objects of one lane: the kill messages, or the headshot notice.
  void HideLane(bool headshotLane);
};

}  // namespace game
