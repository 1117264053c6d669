// A button that opens a screen drawn over the others, through the UI controller above it:
// the start screen's settings button, the game screen's pause button, the pause menu's
// settings button. It sits on the Button's own object; the controller is found in its
// parents when clicked, so the button needs no reference across templates.
//
// A tap on such a button is not one of the start screen's "any tap starts the level" taps.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace game {

enum class UIOverlay : int32_t { Settings = 0, Pause = 1 };
std::span<const engine::EnumEntry<UIOverlay>> EnumValueNames(UIOverlay);

class UIOverlayButton : public engine::Component {
 public:
  UIOverlay opens = UIOverlay::Settings;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("opens", &UIOverlayButton::opens);
  }

  /// Shows the screen through the nearest UIController above; a warning without one.
  void Open();

  /// Wires the click of the Button on this object (a warning without one).
  void Awake() override;
};

}  // namespace game
