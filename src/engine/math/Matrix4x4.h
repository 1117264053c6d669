// 4x4 matrix, column-major (m[column * 4 + row]) as GL expects.
#pragma once

#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);

  float operator()(int row, int col) const { return m[col * 4 + row]; }
  float& operator()(int row, int col) { return m[col * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  /// Affine point transform (w = 1).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  /// Direction transform (w = 0).
  Vector3 MultiplyVector(Vector3 v) const;
  /// General inverse; the identity for a singular matrix.
  Matrix4x4 inverse() const;
};

}  // namespace engine
