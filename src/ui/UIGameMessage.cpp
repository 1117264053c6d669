/*
 * Keeps two lanes of messages, the headshot type in one and the other types in the second, by
 * switching their objects on and off. ShowMessage clears the lane, then fills the label, activates
 * the object and starts its animation.
 */
#include "ui/UIGameMessage.h"

#include "engine/core/Log.h"

namespace game {

namespace {
bool InHeadshotLane(size_t type) { return type == static_cast<size_t>(UIGameMessageType::Headshot); }
}  // namespace

void UIGameMessage::Awake() {
  HideLane(false);
  HideLane(true);
}

void UIGameMessage::HideLane(bool headshotLane) {
  for (size_t i = 0; i < messageAnimators.size(); ++i)
    if (messageAnimators[i] && InHeadshotLane(i) == headshotLane) messageAnimators[i]->gameObject().SetActive(false);
}

void UIGameMessage::ShowMessage(const std::string& message, UIGameMessageType messageType) {
  size_t i = static_cast<size_t>(messageType);
  // Cleared before the lookup, so a type without a message object still hides whatever was up in
  // its lane.
  HideLane(InHeadshotLane(i));
  if (i >= messageAnimators.size() || i >= messageViews.size() || !messageAnimators[i] || !messageViews[i]) {
    engine::Log::Warning(engine::LogCategory::Ui, "No message object for type ", i, ": \"", message, "\" not shown");
    return;
  }
  messageViews[i]->SetText(message);
  engine::Animator& animator = *messageAnimators[i];
  animator.gameObject().SetActive(true);
  animator.Play(kShowState, 0, 0);  // from the start, so a repeated message restarts
}

}  // namespace game
