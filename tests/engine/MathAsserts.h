// Tolerant comparisons for vectors and rotations in tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
// Lives in namespace engine so that argument-dependent lookup finds it when gtest streams a
// Vector3.
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

namespace enginetest {

inline ::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tolerance = 1e-4f) {
  if ((a - b).magnitude() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tolerance << " of " << b;
}

/// Same rotation (q and -q are the same turn).
inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b, float degrees = 0.01f) {
  // For unit quaternions the dot is the cosine of half the angle between them. Dropping its sign
  // is what makes q and -q equal.
  float d = std::fabs(engine::Quaternion::Dot(a.normalized(), b.normalized()));
  // Rounding can push d past 1, where acos gives NaN. For turns 90 degrees apart, d is about
  // 0.7071, acos gives 45 degrees, doubled to 90.
  float angle = 2.0f * std::acos(std::fmin(d, 1.0f)) * engine::Mathf::Rad2Deg;
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " degrees";
}

}  // namespace enginetest
