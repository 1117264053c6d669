// Camera shake for a VirtualCamera on the same object: smooth pseudo-random offsets of
// position and rotation, added by the CameraBrain on top of the virtual camera's pose (the
// rig itself never moves with the shake, so follow damping is not disturbed by it).
//
//   noise->amplitudeGain = 2;   // a hit: shake twice as hard as the profile says
//   ...                         // and back to 0 to stand still
//
// Each of the six channels (position x, y, z and rotation x, y, z, in the camera's own
// axes) is a sum of three sines of unrelated frequencies around profile.frequency, with
// phases fixed by seed: the same seed gives the same shake on every run and platform.
// A channel's value stays within +-1, so an offset never exceeds amplitude * amplitudeGain.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace packages {

struct NoiseProfile {
  /// Largest position offset along the camera's right, up and forward axes, world units.
  engine::Vector3 positionAmplitude{0.1f, 0.1f, 0.0f};
  /// Largest rotation offset about the camera's x (pitch), y (yaw), z (roll) axes, degrees.
  engine::Vector3 rotationAmplitude{1.0f, 1.0f, 0.5f};
  /// Main frequency of the shake in Hz (usually 0.5 for a handheld sway, 10+ for a hit).
  float frequency = 8.0f;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("positionAmplitude", &NoiseProfile::positionAmplitude)
        .Field("rotationAmplitude", &NoiseProfile::rotationAmplitude)
        .Field("frequency", &NoiseProfile::frequency);
  }
};

class VirtualCameraNoise : public engine::Component {
 public:
  /// Shake strength: scales every amplitude of the profile; 0 = still, 1 = as profiled.
  float amplitudeGain = 1.0f;
  /// Shake speed: scales the profile's frequency; 1 = as profiled.
  float frequencyGain = 1.0f;
  NoiseProfile profile;
  /// Picks the phases: two cameras with different seeds shake differently.
  int seed = 0;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("amplitudeGain", &VirtualCameraNoise::amplitudeGain)
        .Field("frequencyGain", &VirtualCameraNoise::frequencyGain)
        .Field("profile", &VirtualCameraNoise::profile)
        .Field("seed", &VirtualCameraNoise::seed);
  }

  /// Advances the noise clock by deltaTime * frequencyGain seconds (its virtual camera does
  /// this once per frame, so a change of frequencyGain never makes the shake jump).
  void Advance(float deltaTime);
  /// The current offsets, already scaled by amplitudeGain: position in the camera's axes
  /// (world units), rotation as Euler degrees about the camera's axes.
  engine::Vector3 positionOffset() const;
  engine::Vector3 rotationOffset() const;
  /// The camera pose with the current offsets applied.
  void Apply(engine::Vector3& position, engine::Quaternion& rotation) const;

 private:
  /// Channel value in [-1, 1] at the current noise time.
  float Channel(int channel) const;

  double time_ = 0;  // noise clock, seconds (double: hours of play stay precise)
};

}  // namespace packages
