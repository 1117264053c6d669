// Shows its display object (the FPS counter of the game screen) only while the player's
// showFrameRate setting is on, checked every frame, so the settings screen's switch shows
// or hides it at once (from the first frame: keep the display inactive in the data). The
// toggle sits on an object that stays active (the display's parent); the hidden counter
// measures nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class FPSToggle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> display;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("display", &FPSToggle::display);
  }

  void Update() override;
};

}  // namespace game
