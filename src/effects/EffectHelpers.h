// Small components that control how long effects live and when things stop moving:
// GameEffect removes a spawned effect after a time, StopParticles freezes particle effects
// half a second after they appear, DisableOnStart hides an object as soon as it is created,
// StopObjectAnim freezes an object's animation when an enemy touches it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class GameEffect : public engine::Component {
 public:
  float lifetime = 1;  // seconds left before the object is removed

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("lifetime", &GameEffect::lifetime);
  }

  void Update() override;
};

class StopParticles : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particle;
  bool particlesPlaying = false;  // (re)start the effects on the next frame

  static constexpr float kFreezeAfter = 0.5f;  // seconds

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("particle", &StopParticles::particle).Field("particlesPlaying", &StopParticles::particlesPlaying);
  }

  void Start() override;
  void Update() override;
};

class DisableOnStart : public engine::Component {
 public:
  void Awake() override;
};

class StopObjectAnim : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
