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
  bool paused = false;         // scaled time stands still whatever timeScale says (Time::SetPaused)
  float maximumDeltaTime = 1.0f / 3.0f;  // longest scaled frame; protects against stalls
  int64_t frameCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = -1;  // -1: platform default (vsync or 60)

  /// Slack of the "has that moment come" tests (seconds waits, delayed Destroy): frame
  /// lengths such as 1/60 s do not add up exactly and waits arrive as floats, so without it
  /// a 0.5 s wait at 60 frames per second would end on frame 31 instead of 30. Unit: s.
  static constexpr double kDueSlack = 1e-5;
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
  /// The game's pause, a factor apart from the time scale: while paused, scaled time (and
  /// with it fixed steps, physics and scaled waits) stands still whatever timeScale says;
  /// unscaled time and waits go on. Slow motion and pause therefore compose without knowing
  /// of each other: a time scale set while paused (a hit-stop ending on an unscaled timer)
  /// is kept and applies from the resume, and timeScale() never reads 0 because of a pause.
  static void SetPaused(bool paused);
  static bool paused();
  static int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
