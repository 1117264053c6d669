// How much of the world is painted: the game reports it per level ("painted").
//
//   PaintCoverage c = PaintCoverage::Measure(world);
//   report["painted"] = c.fraction();
//
// Counts the surface texels of every prepared PaintableTexture in the world's objects,
// inactive ones included; gutter texels and unprepared textures do not count. Walks the
// whole object tree: for reports, not for every frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class World;
}

namespace packages {

struct PaintCoverage {
  int64_t surfaceTexels = 0;
  int64_t paintedTexels = 0;
  /// Memory held by the paint textures and their maps, bytes.
  size_t bytes = 0;

  /// painted / surface texels, 0..1 (0 when nothing is paintable).
  float fraction() const {
    return surfaceTexels > 0 ? static_cast<float>(static_cast<double>(paintedTexels) / surfaceTexels) : 0.0f;
  }

  static PaintCoverage Measure(const engine::World& world);
};

}  // namespace packages
