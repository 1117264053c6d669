// The engine's one seeded random source (xoshiro128**), so that the same seed and the same
// input give the same game on every platform (no std:: distributions, whose output varies
// between standard libraries).
#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  /// Uniform in [0, 1], both ends included.
  float Value();
  /// Uniform integer in [min, max); min when max <= min.
  int Range(int min, int max);
  /// Uniform float in [min, max], both ends included.
  float Range(float min, float max);
  /// Uniform point inside (or on) the unit sphere.
  Vector3 InsideUnitSphere();
  Vector2 InsideUnitCircle();
  Vector3 OnUnitSphere();
  Quaternion Rotation();

 private:
  uint32_t s_[4];
};

/// Static access to the current world's random source.
struct Random {
  static void InitState(uint64_t seed);
  static float value();
  static int Range(int min, int max);
  static float Range(float min, float max);
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
};

}  // namespace engine
