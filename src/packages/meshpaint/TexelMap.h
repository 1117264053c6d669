// Where each texel of a paint texture lies on its mesh: baked once from the mesh's UVs,
// then indexed by a uniform grid in mesh-local space so that a brush visits only the
// texels within its reach.
//
//   std::string error;
//   auto map = TexelMap::Bake(mesh, /*slot*/ 0, 256, 256, /*gutter*/ 2, error);
//   if (!map) Log::Error(engine::LogCategory::Render, "paint: ", error);
//
// Baking rasterises every triangle of the slot into texel space (a texel belongs to the
// triangle under its centre) and stores the texel's local position and normal. Around
// each UV island a gutter of texels is then dilated outwards: a gutter texel copies the
// surface point of the island texel next to it, so paint reaches it together with that
// texel and bilinear filtering at the island's rim never shows unpainted colour. Texels
// outside the islands and their gutters are not in the map and never change.
//
// Positions are mesh-local, so the map stays valid however its object moves or scales.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace packages {

/// One texel on the surface. 24 bytes: maps are the bulk of paint memory.
struct SurfaceTexel {
  float x, y, z;            // mesh-local position
  uint16_t u, v;            // the texel (column, row from the bottom)
  uint16_t sourceU, sourceV;  // the island texel it mirrors (itself unless a gutter texel)
  int8_t nx, ny, nz;        // mesh-local unit normal × 127
  uint8_t flags;            // kGutter, kPainted

  static constexpr uint8_t kGutter = 1;   // dilated around an island, not part of the surface
  static constexpr uint8_t kPainted = 2;  // has taken paint (see PaintCanvas)
  engine::Vector3 position() const { return {x, y, z}; }
};

class TexelMap {
 public:
  /// Bakes the texels of material slot of mesh into a width × height texture (each 1 to
  /// 65535) with gutter texels dilated around the islands (0 to 16). nullptr with the
  /// reason in error when the mesh has no UVs, the slot does not exist or holds no
  /// triangles, or no texel centre falls on the surface.
  static std::unique_ptr<TexelMap> Bake(const engine::Mesh& mesh, int slot, int width, int height, int gutter,
                                        std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Texels on the surface itself (gutters excluded): what a painted fraction counts.
  int64_t surfaceTexelCount() const { return surfaceTexels_; }
  /// Surface and gutter texels, grouped by grid cell.
  std::span<SurfaceTexel> texels() { return texels_; }
  std::span<const SurfaceTexel> texels() const { return texels_; }
  /// Bytes held by the map (texels and grid).
  size_t memoryBytes() const;

  /// A run of texels()[begin, end): the texels of adjacent grid cells.
  struct CellRun {
    uint32_t begin, end;
  };
  /// The runs of the grid cells overlapping the local box [lo, hi], into runs (cleared
  /// first; allocates nothing once it is large enough). A texel of a run may lie outside
  /// the box: callers test their exact reach.
  void FindCellRuns(engine::Vector3 lo, engine::Vector3 hi, std::vector<CellRun>& runs) const;

 private:
  TexelMap() = default;
  /// area: the surface's local area, m² (sizes the cells).
  void BuildGrid(std::vector<SurfaceTexel> texels, double area);
  /// Cell coordinate of a local position along axis, clamped to the grid.
  int CellOf(float p, int axis) const;

  int width_ = 0, height_ = 0;
  int64_t surfaceTexels_ = 0;
  std::vector<SurfaceTexel> texels_;   // sorted by cell, then by texel row and column
  std::vector<uint32_t> cellStart_;    // cells + 1 offsets into texels_
  engine::Vector3 gridOrigin_;
  float inverseCellSize_ = 1;
  int cells_[3] = {1, 1, 1};
};

}  // namespace packages
