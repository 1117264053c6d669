/*
 * Stateless helpers; those that return a heading in degrees finish in NormalizeDegree, so
 * wrap-around is handled in one place.
 */
#include "common/GameMaths.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

namespace game::GameMaths {
namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kPi = 3.1415927f;
}  // namespace

engine::Vector2 RadianToVector2(float radian) { return {std::sin(radian), std::cos(radian)}; }

engine::Vector2 DegreeToVector2(float degree) { return RadianToVector2(degree * kDegToRad); }

// The remainder lies between -360 and 360, so one added turn is enough: -450 leaves -90, then 270.
float NormalizeDegree(float degree) {
  float r = std::fmod(degree, 360.0f);  // keeps the sign of the dividend
  while (r < 0) r += 360.0f;
  return r;
}

float Vector2ToDegree(engine::Vector2 v) { return NormalizeDegree(std::atan2(v.x, v.y) / kPi * 180.0f); }

float DegreeBetweenVectors(engine::Vector2 a, engine::Vector2 b) { return Vector2ToDegree(b - a); }

// c is the turning direction and d the shorter arc, which caps the step so that it stops at the
// target: from 350 towards 10 by 15, d is 20, and 365 wraps to 5. Equal headings leave d at 0.
float DirectDegree(float startDegree, float targetDegree, float degreeValue) {
  float a = NormalizeDegree(startDegree);
  float b = NormalizeDegree(targetDegree);
  if (degreeValue < 0) degreeValue = NormalizeDegree(degreeValue);
  float c = 1, d = 0;
  if (b > a) {
    if (b - a > 180) {
      c = -1;
      d = a + 360 - b;
    } else {
      c = 1;
      d = b - a;
    }
  } else if (b < a) {
    if (a - b > 180) {
      c = 1;
      d = 360 - a + b;
    } else {
      c = -1;
      d = a - b;
    }
  }
  return NormalizeDegree(a + c * std::fmin(degreeValue, d));
}

float DeltaAngleNoSign(float degree1, float degree2) {
  return std::fabs(engine::Mathf::DeltaAngle(degree1, degree2));
}

// value acts as the percentage of false results: 30 gives true about 70 times in 100.
bool CheckRandom(float value) { return engine::Random::Range(0.0f, 100.0f) > value; }

float SmoothNumber(float number) { return (std::sin(3.14f * number - 1.5705f) + 1.0f) * 0.5f; }

}  // namespace game::GameMaths
