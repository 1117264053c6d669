// An animation clip: keyed curves over a length of time, plus named events.
//
// A clip is an immutable shared asset (data/animations/clips/NAME.json; the file format
// is described in AnimationData.h). Each curve drives one property of one object, named by a path
// below the animated object ("" for the object itself, "Model/Arm" for a descendant):
//   localPosition   Vector3                 linear
//   localRotation   euler degrees in data   slerp between the keys' quaternions
//   localScale      Vector3 or one uniform value, linear
//   RectTransform.scale  the same channel as localScale (UI rects have no scale of their
//                   own; the UI drawing honours the object's localScale), 1 or 3 values
//   Image.color     rgb or rgba, linear
//   Image.alpha     the alpha alone, linear: the rgb stays what the game tinted it
//   active          bool (a step: the key at or before the time holds)
// Before the first key the first key holds; after the last key the last key holds.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector4.h"

namespace engine {

enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, ImageColor, ImageAlpha, Active };

/// One channel's keys. Values are stored four wide whatever the property (x, y, z / r, g, b,
/// a / active in x); rotations also keep the quaternion of each key.
struct AnimationCurve {
  std::string path;  // below the animated object; "" = the object itself
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<float> times;         // seconds, non-decreasing
  std::vector<Vector4> values;      // one per time
  std::vector<Quaternion> rotations;  // one per time for LocalRotation, else empty

  /// Value at time (seconds, already wrapped or clamped into the clip).
  Vector4 Sample(float time) const;
  Quaternion SampleRotation(float time) const;
};

struct AnimationEventKey {
  float time = 0;         // seconds from the clip's start, 0..length
  std::string function;   // passed to Component::OnAnimationEvent
};

struct AnimationClip {
  std::string name;   // the asset name ("enemy/Run")
  float length = 1;   // seconds, > 0
  bool loop = false;  // wrap at the end (else hold the last pose)
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEventKey> events;  // sorted by time

  /// Time in clip seconds for t seconds since the clip started: wrapped into [0, length)
  /// when looping, clamped to [0, length] otherwise.
  float LocalTime(double t) const;
  /// Same with an explicit choice, for players that override the clip's own wrap.
  float LocalTime(double t, bool wrap) const;

  /// Calls fn(event) for each event passed when the clip's unwrapped time goes from `from`
  /// to `to` (seconds since start, to >= from): events in (from, to], or [from, to] when
  /// includeFrom (the first evaluation after a start). A looping clip passes its events
  /// again in every loop; a clamped clip only once. At most kMaxLoopsPerStep loops count.
  template <class Fn>
  void ForEachEventPassed(double from, double to, bool includeFrom, bool wrap, Fn&& fn) const;

  static constexpr int kMaxLoopsPerStep = 16;
};

// ---------------------------------------------------------------------------------------

template <class Fn>
void AnimationClip::ForEachEventPassed(double from, double to, bool includeFrom, bool wrap, Fn&& fn) const {
  if (events.empty() || to < from) return;
  auto passed = [&](double e) { return (includeFrom ? e >= from : e > from) && e <= to; };
  if (!wrap) {
    for (const AnimationEventKey& e : events)
      if (passed(e.time)) fn(e);
    return;
  }
  double firstLoop = std::floor(from / length);
  for (int k = 0; k < kMaxLoopsPerStep; ++k) {
    double base = (firstLoop + k) * length;
    if (base > to) break;
    for (const AnimationEventKey& e : events)
      if (passed(base + e.time)) fn(e);
  }
}

}  // namespace engine
