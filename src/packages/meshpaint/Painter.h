// Base of the painter components (SpherePainter, DecalPainter): the brush settings they
// share. A painter paints nothing by itself; the hit emitters of its object (HitNearby,
// HitBetween) find the paintables and the point, and every painter of the object paints
// there. Game code may also paint directly:
//
//   painter->radius = 0.6f;
//   painter->Paint(*paintable, hit.point, ray.direction);
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "packages/meshpaint/PaintBrush.h"
#include "packages/meshpaint/PaintCanvas.h"

namespace packages {

class Paintable;

class Painter : public engine::Component {
 public:
  /// m, > 0. Paint explosions grow it over their life.
  float radius = 0.5f;
  /// Degrees about the painting direction (turns a decal's shape or an oval sphere).
  float angle = 0;
  engine::Color color = engine::Color::white();
  /// 0..1.
  float opacity = 1.0f;
  /// Fraction of the reach at full strength; beyond it paint fades out (1: hard edge).
  float hardness = 0.8f;
  PaintBlend blend = PaintBlend::Color;
  /// The paint group painted (0: base maps, 60: emission maps).
  int group = 0;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("radius", &Painter::radius)
        .Field("angle", &Painter::angle)
        .Field("color", &Painter::color)
        .Field("opacity", &Painter::opacity)
        .Field("hardness", &Painter::hardness)
        .Field("blend", &Painter::blend)
        .Field("group", &Painter::group);
  }

  /// The brush this painter lays at centre (world, m) along direction (world, any length
  /// but zero). Texture pointers in it stay valid while this painter lives.
  virtual PaintBrush MakeBrush(engine::Vector3 centre, engine::Vector3 direction) const;
  /// Distance from the centre within which this painter can reach a surface, m.
  virtual float reach() const { return radius; }

  /// Paints target with MakeBrush(centre, direction).
  StrokeResult Paint(Paintable& target, engine::Vector3 centre, engine::Vector3 direction) const;
};

}  // namespace packages
