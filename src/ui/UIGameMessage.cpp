#include "ui/UIGameMessage.h"

#include "engine/core/Log.h"

namespace game {

void UIGameMessage::Awake() { HideAll(); }

void UIGameMessage::HideAll() {
  for (const auto& m : messageAnimators)
    if (m) m->gameObject().SetActive(false);
}

void UIGameMessage::ShowMessage(const std::string& message, UIGameMessageType messageType) {
  HideAll();
  size_t i = static_cast<size_t>(messageType);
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
