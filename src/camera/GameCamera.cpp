/*
 * Caches the rig and its noise in Awake, then passes follow targets to the rig and a fading
 * amplitude to the noise. Shake only stores its values; Update counts them down and writes the
 * amplitude each frame until the time runs out.
 */
#include "camera/GameCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "packages/vcam/VirtualCamera.h"
#include "packages/vcam/VirtualCameraNoise.h"

namespace game {

void GameCamera::Awake() {
  if (!engine::SceneSingleton<GameCamera>::Register(*this, engine::DuplicatePolicy::DestroyDuplicate)) return;
  cameraComponent = GetComponent<packages::VirtualCamera>();
  noiseComponent = GetComponent<packages::VirtualCameraNoise>();
  if (!cameraComponent) engine::Log::Warning(engine::LogCategory::Game, "GameCamera \"", gameObject().name, "\" has no virtual camera");
}

void GameCamera::SetTarget(engine::GameObject* target) {
  if (packages::VirtualCamera* rig = cameraComponent.get()) {
    rig->SetFollow(target ? &target->transform() : nullptr);
    // Read back from the rig, so the log names what it really follows.
    engine::Transform* follow = rig->follow();
    engine::Log::Info(engine::LogCategory::Game, "Camera follows ", follow ? follow->gameObject().name : std::string("nothing"));
  }
}

void GameCamera::Shake(float power, float duration) {
  shakeDurationBase = duration;
  shakeDurationCurrent = duration;
  shakePower = power;
}

void GameCamera::Update() {
  if (!(shakeDurationCurrent > 0)) return;
  shakeDurationCurrent -= engine::Time::deltaTime();
  // The last step writes an exact 0, so no remainder keeps the noise moving.
  if (shakeDurationCurrent <= 0) {
    shakeDurationCurrent = 0;
    SetAmplitude(0);
  } else {
    // Power 2 over 0.5 s gives 2 * 0.4 / 0.5 = 1.6 after 0.1 s.
    SetAmplitude(shakePower * std::clamp(shakeDurationCurrent / shakeDurationBase, 0.0f, 1.0f));
  }
}

float GameCamera::amplitude() const { return amplitude_; }

void GameCamera::SetAmplitude(float value) {
  amplitude_ = value;
  if (packages::VirtualCameraNoise* noise = noiseComponent.get()) noise->amplitudeGain = value;
}

}  // namespace game
