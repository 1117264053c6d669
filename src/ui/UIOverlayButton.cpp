/*
 * Turns a click on the Button beside this component into a request to the nearest UIController
 * above it. Awake subscribes Open, and Open looks the controller up at each click and lets the
 * opens field choose the screen.
 */
#include "ui/UIOverlayButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "ui/UIController.h"

namespace game {

std::span<const engine::EnumEntry<UIOverlay>> EnumValueNames(UIOverlay) {
  static constexpr engine::EnumEntry<UIOverlay> e[] = {{"Settings", UIOverlay::Settings}, {"Pause", UIOverlay::Pause}};
  return e;
}

void UIOverlayButton::Awake() {
  if (engine::Button* button = GetComponent<engine::Button>())
    button->onClick.AddListener(this, &UIOverlayButton::Open);
  else
    engine::Log::Warning(engine::LogCategory::Ui, "UIOverlayButton on \"", gameObject().name, "\": no Button to wire");
}

void UIOverlayButton::Open() {
  UIController* controller = GetComponentInParent<UIController>();
  if (!controller) {
    engine::Log::Warning(engine::LogCategory::Ui, "UIOverlayButton on \"", gameObject().name,
                         "\": no UIController above it to open the screen");
    return;
  }
  // Any value other than Pause falls to the settings screen, so a new enumerator needs its own
  // branch here and a row in EnumValueNames.
  if (opens == UIOverlay::Pause)
    controller->ShowPause();
  else
    controller->ShowSettings();
}

}  // namespace game
