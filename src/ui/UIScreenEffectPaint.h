// One prepared splash of paint over the screen: a few images with a splash animation each.
// Shown, it plays them and hides itself five seconds later.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class UIScreenEffectPaint : public engine::Component {
 public:
  // Found at creation, by direct child in child order.
  std::vector<engine::Ref<engine::GameObject>> paintObjects;
  std::vector<engine::Ref<engine::Image>> images;
  std::vector<engine::Ref<engine::Animator>> animators;
  float showTime = 0;  // seconds left on screen

  static constexpr float kShowSeconds = 5;
  static constexpr const char* kSplashState = "An_Splash_1";

  /// Shows the overlay with its images' own colours / tinted with color.
  void Show();
  void Show(engine::Color color);

  void Awake() override;
  void Update() override;
};

}  // namespace game
