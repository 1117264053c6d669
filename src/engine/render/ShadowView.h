// A directional light's view for its shadow map: an orthographic box seen along the light,
// `size` metres across, centred on a focus point (usually a little ahead of the camera) and
// snapped to whole shadow-map texels, so that a moving camera slides the box by whole texels
// and shadow edges keep still instead of crawling. No GL: the GL back end draws with it.
//
//   ShadowView view = ShadowView::Fit(focus, light.direction(), 40.0f, 2048);
//   if (view.Overlaps(mesh.bounds(), renderer.transform().localToWorldMatrix())) ... casts
//   shader: texel = view.worldToTexture() * world  (x, y: map coordinates, z: depth, all 0..1)
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class ShadowView {
 public:
  /// How far the box reaches along the light either side of the focus, metres: casters up
  /// to this far towards the light are kept in depth; beyond it they are flattened onto the
  /// box's near face by the shadow pass, so they still cast.
  static constexpr float kDepthReach = 100.0f;

  /// lightDirection: where the light travels (need not be unit; zero gives straight down).
  /// size: the box's width in metres, > 0. resolution: the shadow map's texels per side, > 0.
  static ShadowView Fit(Vector3 focus, Vector3 lightDirection, float size, int resolution);

  /// World space to the light's clip space: x, y, z in -1..1 inside the box, z -1 nearest
  /// the light.
  const Matrix4x4& worldToClip() const { return worldToClip_; }
  /// World space to shadow-map coordinates: x, y and depth in 0..1 inside the box.
  Matrix4x4 worldToTexture() const;
  /// The size of one shadow-map texel in metres.
  float texelSize() const { return texel_; }
  /// The box's centre in the light's frame (x, y across the light, z along it); x and y are
  /// whole multiples of texelSize().
  Vector3 lightSpaceCentre() const { return centre_; }

  /// True when a mesh's local bounds placed by localToWorld can shade anything in the box:
  /// it overlaps the box across the light and does not lie wholly beyond its far end.
  bool Overlaps(const Bounds& localBounds, const Matrix4x4& localToWorld) const;

 private:
  Quaternion toLight_;   // world to the light's frame (+z along the light)
  Vector3 centre_;       // box centre in the light's frame
  float halfSize_ = 1;
  float texel_ = 1;
  Matrix4x4 worldToClip_;
};

}  // namespace engine
