// Drives the scene's follow camera rig: which point it follows, and shakes that fade out
// linearly through the amplitude of the rig's noise.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"

namespace packages {
class VirtualCamera;
class VirtualCameraNoise;
}  // namespace packages

namespace game {

class GameCamera : public engine::Component {
 public:
  static GameCamera* Instance() { return engine::SceneSingleton<GameCamera>::Get(); }

  engine::Ref<packages::VirtualCamera> cameraComponent;
  engine::Ref<packages::VirtualCameraNoise> noiseComponent;
  float shakeDurationBase = 0;     // seconds
  float shakeDurationCurrent = 0;  // seconds left; 0 = no shake
  float shakePower = 0;

  /// Makes the rig follow target (logged).
  void SetTarget(engine::GameObject* target);
  /// Starts a shake of amplitude power fading to 0 over duration seconds; replaces any
  /// running shake.
  void Shake(float power, float duration);
  /// The amplitude this frame (0 when quiet).
  float amplitude() const;

  void Awake() override;
  void Update() override;

 private:
  void SetAmplitude(float value);
  float amplitude_ = 0;
};

}  // namespace game
