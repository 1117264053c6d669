// A physical push as a waypoint trigger: while activated it counts timerBeforeExplosion
// down each frame and then pushes every rigid body within radius away from itself, either
// with the explosion falloff or (reduceWithDistance off) with the full force, as a velocity
// change (ignoreMass) or an impulse. No tag is tested: the player and enemies are pushed too.
// It removes itself after the push (destroyAfterExplosion), else it stays activated and
// pushes again every timerBeforeExplosion seconds (every frame at 0).
//
// Activate only starts the countdown, so the first push comes in a later frame's step;
// Deactivate stops it and winds it back; Pause stops it where it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/WaypointTrigger.h"

namespace engine {
class Collider;
}

namespace game {

class TriggerExplosion : public WaypointTrigger {
 public:
  float force = 100;               // N at the centre with the falloff; else m/s or N·s
  float radius = 10;               // m
  bool ignoreMass = true;          // the direct push is a velocity change, else an impulse
  bool reduceWithDistance = true;  // the falloff push instead of the direct one
  bool activated = true;           // the countdown runs (by default from the object's start)
  float timerBeforeExplosion = 0;  // seconds
  bool destroyAfterExplosion = true;
  std::vector<int32_t> layers;     // 0–31, queried in order (twice listed, twice pushed); empty = all
  float timerBeforeExplosionCurrent = 0;  // seconds left; timerBeforeExplosion at creation

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("force", &TriggerExplosion::force)
        .Field("radius", &TriggerExplosion::radius)
        .Field("ignoreMass", &TriggerExplosion::ignoreMass)
        .Field("reduceWithDistance", &TriggerExplosion::reduceWithDistance)
        .Field("activated", &TriggerExplosion::activated)
        .Field("timerBeforeExplosion", &TriggerExplosion::timerBeforeExplosion)
        .Field("destroyAfterExplosion", &TriggerExplosion::destroyAfterExplosion)
        .Field("layers", &TriggerExplosion::layers);
  }

  void Activate() override;
  void Deactivate() override;
  /// Stops the countdown where it is: a later Activate goes on from there.
  void Pause();

  /// Empty when the fields can work, else what is wrong (for the log and the data check).
  std::string Problem() const;

  void Awake() override;
  void Update() override;

 private:
  void Explode();
  /// The colliders in radius on the listed layers, into hits_.
  void CollectColliders();

  std::vector<engine::Collider*> hits_, layerHits_;  // reused by every push
  bool reported_ = false;                            // its Problem is logged once
};

}  // namespace game
