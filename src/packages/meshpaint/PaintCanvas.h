// A writable paint texture over a baked TexelMap: applies brushes texel by texel, keeps
// the dirty rectangles for the renderer's upload (one per UV island a stroke writes) and
// counts the painted texels. Needs no
// world or renderer (PaintableTexture puts one on a material; benchmarks use it bare).
//
//   auto canvas = PaintCanvas::Create(std::move(map), /*initial*/ nullptr, Color::grey());
//   StrokeResult r = canvas->Apply(brush, transform.localToWorldMatrix(), source.get());
//   material.SetTexture(Material::BaseMap, canvas->texture());
//
// A brush reaches a texel when the texel's surface point lies in the brush's reach (see
// PaintBrush.h); only texels of the grid cells around the reach are visited. The texel
// becomes lerp(texel, target, strength), strength = opacity × edge falloff × decal shape
// alpha. A texel counts as painted once a single stroke reaches it with strength ≥ 0.5.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Texture.h"
#include "packages/meshpaint/PaintBrush.h"
#include "packages/meshpaint/TexelMap.h"

namespace packages {

/// What one stroke changed.
struct StrokeResult {
  engine::PixelRect dirty;   // bounds of the texels written (the texture gets them per UV island)
  int64_t texelsWritten = 0;  // surface and gutter texels the brush reached
  int64_t newlyPainted = 0;   // surface texels that became painted
};

class PaintCanvas {
 public:
  /// The texture starts as initial (resampled to the map's size; none: white) times tint,
  /// everywhere, so it looks as before until painted. map must not be null.
  static std::unique_ptr<PaintCanvas> Create(std::unique_ptr<TexelMap> map, const engine::Texture* initial,
                                             engine::Color tint);

  /// The texture the renderer draws; shared with the material, which keeps it alive.
  const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
  const TexelMap& map() const { return *map_; }

  /// Paints brush onto the mesh placed by localToWorld (its object's transform). Reveal
  /// brushes read source (non-owning, any size; mapped by UV) and paint nothing without
  /// one. Allocates nothing.
  StrokeResult Apply(const PaintBrush& brush, const engine::Matrix4x4& localToWorld, const engine::Texture* source);

  int64_t paintedTexelCount() const { return painted_; }
  int64_t surfaceTexelCount() const { return map_->surfaceTexelCount(); }
  /// painted / surface texels, 0..1.
  float paintedFraction() const;
  /// Bytes held: texture pixels and the map.
  size_t memoryBytes() const;

 private:
  PaintCanvas() = default;

  std::unique_ptr<TexelMap> map_;
  std::shared_ptr<engine::Texture> texture_;
  std::vector<TexelMap::CellRun> runs_;  // reused by every stroke
  int64_t painted_ = 0;
};

}  // namespace packages
