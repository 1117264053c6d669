#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// The key pair around time and the fraction between them; i == j outside the keys.
struct Segment {
  size_t i = 0, j = 0;
  float t = 0;
};

Segment Find(const std::vector<float>& times, float time) {
  if (times.empty() || time <= times.front()) return {};
  if (time >= times.back()) return {times.size() - 1, times.size() - 1, 0};
  // upper_bound: with two keys at the same time (a jump) the later one holds from then on.
  size_t j = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  size_t i = j - 1;
  float span = times[j] - times[i];
  return {i, j, span > 0 ? (time - times[i]) / span : 1.0f};
}

}  // namespace

Vector4 AnimationCurve::Sample(float time) const {
  if (values.empty()) return {};
  Segment s = Find(times, time);
  if (property == AnimatedProperty::Active) return values[s.t >= 1 ? s.j : s.i];
  const Vector4& a = values[s.i];
  const Vector4& b = values[s.j];
  return a + (b - a) * s.t;
}

Quaternion AnimationCurve::SampleRotation(float time) const {
  if (rotations.empty()) return Quaternion::identity();
  Segment s = Find(times, time);
  return Quaternion::Slerp(rotations[s.i], rotations[s.j], s.t);
}

float AnimationClip::LocalTime(double t) const { return LocalTime(t, loop); }

float AnimationClip::LocalTime(double t, bool wrap) const {
  if (!(t > 0)) return 0;  // NaN too
  if (!wrap) return static_cast<float>(std::min<double>(t, length));
  double r = std::fmod(t, static_cast<double>(length));
  return static_cast<float>(r < 0 ? r + length : r);
}

}  // namespace engine
