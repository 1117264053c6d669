/*
 * Turns a world-space brush into a LocalBrush, which tests mesh-local positions directly.
 * MakeLocalBrush builds the brush axes, folds them with localToWorld into one affine map to brush
 * units, then inverts that map to get the local box that encloses the reach. MayReach uses the
 * same map to discard whole boxes before texels are looked at. Each early return leaves valid
 * false, so callers must check it before using the other fields.
 */
#include "packages/meshpaint/PaintBrush.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

namespace packages {

using namespace engine;

namespace {

struct Matrix3 {
  float m[3][3];
};

/// false when a is singular (a mesh scaled to nothing in some axis).
bool Invert(const Matrix3& a, Matrix3& out) {
  const auto& m = a.m;
  const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  // The negated comparison also rejects a NaN determinant, which a plain <= test would let
  // through.
  if (!(std::fabs(det) > 1e-20f)) return false;
  const float k = 1.0f / det;
  out.m[0][0] = c00 * k;
  out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
  out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
  out.m[1][0] = c01 * k;
  out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
  out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
  out.m[2][0] = c02 * k;
  out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
  out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
  return true;
}

Vector3 Multiply(const Matrix3& a, Vector3 v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

/// The brush's x, y, z axes in world space (z = direction).
void BrushAxes(const PaintBrush& brush, Vector3 axes[3]) {
  const Vector3 z = brush.direction.normalized();
  // Straight up or down has no heading: take forward as the reference instead.
  const Vector3 reference = std::fabs(z.y) > 0.999f ? Vector3::forward() : Vector3::up();
  // The roll is applied first, about the unrotated z axis, so angle turns x and y but leaves z
  // along direction.
  const Quaternion frame = Quaternion::LookRotation(z, reference) * Quaternion::AngleAxis(brush.angle, Vector3::forward());
  axes[0] = frame * Vector3::right();
  axes[1] = frame * Vector3::up();
  axes[2] = z;
}

}  // namespace

LocalBrush MakeLocalBrush(const PaintBrush& brush, const Matrix4x4& localToWorld) {
  LocalBrush local{};
  if (!(brush.radius > 0.0f) || brush.direction.sqrMagnitude() < 1e-12f) return local;
  Vector3 axes[3];
  BrushAxes(brush, axes);
  const bool sphere = brush.kind == BrushKind::Sphere;
  const Vector3 extent = sphere ? brush.scale * brush.radius : Vector3::one() * brush.radius;
  for (int i = 0; i < 3; ++i)
    if (!(extent[i] > 0.0f)) return local;

  Matrix3 linear{}, toWorld{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) toWorld.m[r][c] = localToWorld(r, c);
  // Measured from the brush centre, so that the centre lands on the origin of brush units.
  const Vector3 offset = Vector3{localToWorld(0, 3), localToWorld(1, 3), localToWorld(2, 3)} - brush.centre;
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c)
      linear.m[i][c] = (axes[i].x * toWorld.m[0][c] + axes[i].y * toWorld.m[1][c] + axes[i].z * toWorld.m[2][c]) / extent[i];
    for (int c = 0; c < 3; ++c) local.toBrush[i][c] = linear.m[i][c];
    local.toBrush[i][3] = Vector3::Dot(axes[i], offset) / extent[i];
  }

  Matrix3 fromBrush{}, toLocal{};
  if (!Invert(linear, fromBrush) || !Invert(toWorld, toLocal)) return local;
  // The reach fits in the brush-unit cube [-1, 1]³; its local image is a parallelepiped.
  const Vector3 centre = Multiply(fromBrush, {-local.toBrush[0][3], -local.toBrush[1][3], -local.toBrush[2][3]});
  // A row's absolute sum is the furthest the cube extends along that local axis: a row of 0.3,
  // -0.4, 0 gives 0.7.
  Vector3 half;
  for (int r = 0; r < 3; ++r)
    half[r] = std::fabs(fromBrush.m[r][0]) + std::fabs(fromBrush.m[r][1]) + std::fabs(fromBrush.m[r][2]);
  local.boundsMin = centre - half;
  local.boundsMax = centre + half;
  // Normals transform by the inverse transpose, so n_world · v = n_local · (M⁻¹ v).
  local.facing = Multiply(toLocal, -axes[2]);

  // Hardness 0.75 gives innerSquared 0.5625 and fadeScale 4, so a distance of 0.875 is halfway
  // through the fade. At hardness 1 the full-strength zone covers the whole reach, so the zero
  // fadeScale only avoids a division by zero.
  const float hardness = std::clamp(brush.hardness, 0.0f, 1.0f);
  local.innerSquared = hardness * hardness;
  local.fadeScale = hardness < 1.0f ? 1.0f / (1.0f - hardness) : 0.0f;
  local.sphere = sphere;
  local.valid = true;
  return local;
}

// Sums per-axis gaps between the box and the reach. With gaps of 0.8 on two axes a decal keeps the
// box, as neither exceeds 1, while a sphere drops it, since 0.64 + 0.64 is more than 1.
bool LocalBrush::MayReach(Vector3 lo, Vector3 hi) const {
  const Vector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  // The box in brush units lies within centre ± extent on each brush axis.
  float outsideSquared = 0;
  for (int i = 0; i < 3; ++i) {
    const float at = toBrush[i][0] * centre.x + toBrush[i][1] * centre.y + toBrush[i][2] * centre.z + toBrush[i][3];
    const float extent =
        std::fabs(toBrush[i][0]) * half.x + std::fabs(toBrush[i][1]) * half.y + std::fabs(toBrush[i][2]) * half.z;
    const float beyond = std::max(0.0f, std::fabs(at) - extent);
    if (!sphere && beyond > 1.0f) return false;
    outsideSquared += beyond * beyond;
  }
  return !sphere || outsideSquared <= 1.0f;
}

}  // namespace packages
