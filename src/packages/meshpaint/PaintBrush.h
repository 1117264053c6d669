// One stroke of paint in world space: a sphere (or ellipsoid) or a decal projected along a
// direction, with a colour or the surface's source texture to reveal. Painter components
// build brushes; Paintable::Paint and PaintCanvas::Apply take them.
//
//   PaintBrush brush;
//   brush.centre = hit.point;
//   brush.radius = 0.4f;                       // m
//   brush.color = Color::red();
//   paintable->Paint(brush);                   // every texture of group 0 within reach
//
// A brush's own frame: z along direction, x and y across it, turned by angle degrees about
// z (counter-clockwise as seen looking along direction; at angle 0 x is level, and a
// decal's shape appears unmirrored to that viewer, its u along x and v along y). A sphere brush spans radius × scale along those axes (scale 1: a ball, whatever the
// angle); a decal brush spans a square of side 2 × radius across the direction, radius
// deep on either side of the centre, and paints only surfaces facing back at it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace packages {

enum class BrushKind : uint8_t { Sphere, Decal };

/// What a brush writes where it reaches.
enum class PaintBlend : uint8_t {
  Color,   // the brush colour (times the decal texture's texel, if any)
  Reveal,  // the paintable texture's source texel at the same place: the surface's own look
};
inline std::span<const engine::EnumEntry<PaintBlend>> EnumValueNames(PaintBlend) {
  static constexpr engine::EnumEntry<PaintBlend> entries[] = {{"Color", PaintBlend::Color},
                                                              {"Reveal", PaintBlend::Reveal}};
  return entries;
}

struct PaintBrush {
  BrushKind kind = BrushKind::Sphere;
  PaintBlend blend = PaintBlend::Color;
  /// World position, m.
  engine::Vector3 centre;
  /// World direction of the brush's z axis (decals project along it); any length but zero.
  engine::Vector3 direction = engine::Vector3::forward();
  /// m, > 0 (a brush with no radius paints nothing).
  float radius = 0.5f;
  /// Degrees about direction.
  float angle = 0;
  /// Sphere only: the ellipsoid's axes as multiples of radius (x, y across, z along direction).
  engine::Vector3 scale = engine::Vector3::one();
  /// Fraction of the reach at full strength, 0..1; beyond it paint fades out smoothly
  /// (1: a hard edge). For decals with a shape the shape's alpha draws the edge instead.
  float hardness = 1.0f;
  engine::Color color = engine::Color::white();
  /// Strength at the centre, 0..1.
  float opacity = 1.0f;
  /// Decal only: colour texture laid over the square (none: plain colour). Non-owning,
  /// read during the call.
  const engine::Texture* texture = nullptr;
  /// Decal only: alpha mask of the splat's outline over the square (none: a round disc).
  /// Non-owning, read during the call.
  const engine::Texture* shape = nullptr;
  /// Only paintable textures of this paint group take the brush (0: base map, 60: emission).
  int group = 0;
};

/// A brush as seen from one mesh's local space: where it reaches and how strong it is at
/// a texel. Made once per stroke and texture (PaintCanvas::Apply), so the per-texel work is
/// a few multiply-adds whatever the object's scale and rotation.
struct LocalBrush {
  /// Rows of the affine map from mesh-local position to brush units (the reach is the
  /// unit ball for spheres, the unit cube for decals).
  float toBrush[3][4];
  /// A texel faces the decal when dot(local normal, facing) > 0.
  engine::Vector3 facing;
  /// Local-space box that holds the whole reach.
  engine::Vector3 boundsMin, boundsMax;
  float innerSquared;  // squared brush-unit radius of full strength
  float fadeScale;     // 1 / (1 - inner radius): edge falloff per brush unit
  bool sphere = true;  // the reach is the unit ball (else the unit cube)
  bool valid = false;  // false: the brush paints nothing (no radius or no direction)

  /// false when no point of the local box [lo, hi] can lie in the reach (a cheap,
  /// conservative test: true does not promise a texel is reached).
  bool MayReach(engine::Vector3 lo, engine::Vector3 hi) const;
};

/// Compiles brush for a mesh placed by localToWorld (an invertible affine matrix).
LocalBrush MakeLocalBrush(const PaintBrush& brush, const engine::Matrix4x4& localToWorld);

}  // namespace packages
