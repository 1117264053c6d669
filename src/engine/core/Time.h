// Frame and physics time of the current world. Units: seconds.
#pragma once

#include <cstdint>

namespace engine {

/// The clock a World advances each frame (internal state; read it through Time).
struct Clock {
  double time = 0;             // scaled seconds since start
  double unscaledTime = 0;     // real seconds since start
  double fixedTime = 0;        // scaled time of the last fixed step
  float deltaTime = 0;         // scaled length of this frame
  float unscaledDeltaTime = 0; // real length of this frame
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // longest scaled frame; protects against stalls
  int64_t frameCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = -1;  // -1: platform default (vsync or 60)
};

struct Time {
  /// Seconds of this frame, scaled; inside FixedUpdate the fixed step (usually 0.02).
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();
  static float unscaledTime();
  static float fixedTime();
  static float timeScale();
  /// 0 freezes scaled time (no fixed steps, scaled waits stop); 1 is normal speed.
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
