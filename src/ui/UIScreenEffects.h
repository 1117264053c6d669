// The paint that explosions splash over the screen: the root of the prepared overlays.
// A request shows one overlay that is not on screen, picked at random; with all of them
// showing it shows nothing.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Color.h"

namespace game {

class UIScreenEffectPaint;

class UIScreenEffects : public engine::Component {
 public:
  engine::Color effectPaintDefault = engine::Color::white();  // tint when the caller gives none
  std::vector<engine::Ref<UIScreenEffectPaint>> paintEffects;  // direct children's, found at creation

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("effectPaintDefault", &UIScreenEffects::effectPaintDefault);
  }

  /// The overlay root of the current scene, or nullptr.
  static UIScreenEffects* Instance() { return engine::SceneSingleton<UIScreenEffects>::Get(); }

  void ShowPaintEffect();
  void ShowPaintEffect(engine::Color color);

  void Awake() override;
};

}  // namespace game
