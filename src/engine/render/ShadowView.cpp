/*
 * Builds a light's orthographic box and tests meshes against it. Fit turns the focus into the
 * light's frame, snaps it across the light and bakes the box into worldToClip_. worldToTexture()
 * remaps that matrix, while Overlaps() works directly in the light's frame with the same centre
 * and half size.
 */
#include "engine/render/ShadowView.h"

#include <algorithm>
#include <cmath>

namespace engine {

ShadowView ShadowView::Fit(Vector3 focus, Vector3 lightDirection, float size, int resolution) {
  ShadowView v;
  if (lightDirection.sqrMagnitude() == 0.0f) lightDirection = Vector3{0, -1, 0};
  v.toLight_ = Quaternion::Inverse(Quaternion::LookRotation(lightDirection).normalized());
  // The floor on size keeps the divisions by texel_ and halfSize_ below away from zero. A size of
  // 40 at resolution 2048 gives halfSize_ 20 and a texel of about 0.0195.
  v.halfSize_ = std::max(size, 1e-3f) * 0.5f;
  v.texel_ = 2.0f * v.halfSize_ / static_cast<float>(std::max(resolution, 1));
  const Vector3 c = v.toLight_ * focus;
  // Across the light the box moves in whole texels; along it (depth) any step is fine.
  v.centre_ = {std::round(c.x / v.texel_) * v.texel_, std::round(c.y / v.texel_) * v.texel_, c.z};

  // Clip = scale * (rotation * p - centre).
  Matrix4x4 scale;
  // With halfSize_ 20 and a centre x of 5, a light-frame x of 25 becomes 25/20 - 5/20 = 1, the
  // box's edge.
  scale(0, 0) = 1.0f / v.halfSize_;
  scale(1, 1) = 1.0f / v.halfSize_;
  scale(2, 2) = 1.0f / kDepthReach;
  scale(0, 3) = -v.centre_.x / v.halfSize_;
  scale(1, 3) = -v.centre_.y / v.halfSize_;
  scale(2, 3) = -v.centre_.z / kDepthReach;
  v.worldToClip_ = scale * Matrix4x4::TRS(Vector3::zero(), v.toLight_, Vector3::one());
  return v;
}

Matrix4x4 ShadowView::worldToTexture() const {
  Matrix4x4 bias;  // -1..1 to 0..1
  for (int i = 0; i < 3; ++i) {
    bias(i, i) = 0.5f;
    bias(i, 3) = 0.5f;
  }
  return bias * worldToClip_;
}

bool ShadowView::Overlaps(const Bounds& localBounds, const Matrix4x4& localToWorld) const {
  const Vector3 lo = localBounds.min(), hi = localBounds.max();
  Vector3 min{INFINITY, INFINITY, INFINITY}, max{-INFINITY, -INFINITY, -INFINITY};
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of corner picks one axis's end: corner 5 (binary 101) takes hi.x, lo.y, hi.z.
    const Vector3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const Vector3 p = toLight_ * localToWorld.MultiplyPoint3x4(local) - centre_;
    min = Vector3::Min(min, p);
    max = Vector3::Max(max, p);
  }
  // Depth is tested at the far end only, because a mesh nearer the light than the box can still
  // shade it.
  return max.x >= -halfSize_ && min.x <= halfSize_ && max.y >= -halfSize_ && min.y <= halfSize_ &&
         min.z <= kDepthReach;
}

}  // namespace engine
