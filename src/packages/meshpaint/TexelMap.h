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
//
// Storage is split for the brush loop: a 16-byte TexelPoint (position and texel) that every
// visited texel reads, and an 8-byte TexelDetail (source texel, normal, flags) read only by
// decals, reveals and the painted count. Cells are stored in Z order (interleaved cell
// coordinates), so the cells near a brush lie in a few long runs of memory whatever the
// orientation of the surface.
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

/// One texel on the surface, whole (TexelMap stores it split in TexelPoint and TexelDetail).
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

/// What a brush reads of every texel it visits: 16 bytes.
struct TexelPoint {
  float x, y, z;   // mesh-local position
  uint16_t u, v;   // the texel (column, row from the bottom)
};

/// The rest of a texel, beside its TexelPoint at the same index: 8 bytes.
struct TexelDetail {
  uint16_t sourceU, sourceV;  // the island texel it mirrors (itself unless a gutter texel)
  int8_t nx, ny, nz;          // mesh-local unit normal × 127
  uint8_t flags;              // SurfaceTexel::kGutter, kPainted
};

class TexelMap {
 public:
  /// Why slot of mesh cannot be baked whatever the texture size (no UVs, no such slot, no
  /// triangles in it), or "" when it can.
  static std::string MeshProblem(const engine::Mesh& mesh, int slot);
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
  /// Surface and gutter texels, grouped by grid cell: points()[i] and details()[i] are
  /// texel i.
  std::span<const TexelPoint> points() const { return points_; }
  std::span<TexelDetail> details() { return details_; }
  std::span<const TexelDetail> details() const { return details_; }
  /// A copy of every texel whole, in the same order (allocates: for inspection, not painting).
  std::vector<SurfaceTexel> texels() const;
  /// Bytes held by the map (texels and grid).
  size_t memoryBytes() const;

  /// A run of texels()[begin, end): the texels of adjacent grid cells.
  struct CellRun {
    uint32_t begin, end;
  };
  /// The runs of the grid cells overlapping the local box [lo, hi], into runs (cleared
  /// first; in increasing order, adjacent runs merged; allocates nothing once it is large
  /// enough). A texel of a run may lie outside the box: callers test their exact reach.
  void FindCellRuns(engine::Vector3 lo, engine::Vector3 hi, std::vector<CellRun>& runs) const {
    FindCellRuns(lo, hi, runs, [](engine::Vector3, engine::Vector3) { return true; });
  }
  /// The same, keeping only the cells whose local box (lo, hi) mayReach(lo, hi) accepts.
  template <class MayReach>
  void FindCellRuns(engine::Vector3 lo, engine::Vector3 hi, std::vector<CellRun>& runs, MayReach&& mayReach) const;

 private:
  TexelMap() = default;
  /// area: the surface's local area, m² (sizes the cells).
  void BuildGrid(std::vector<SurfaceTexel> texels, double area);
  /// Cell coordinate of a local position along axis, clamped to the grid.
  int CellOf(float p, int axis) const;
  /// The cell range [from, to] per axis overlapping [lo, hi]; false when it misses the grid.
  bool CellRange(engine::Vector3 lo, engine::Vector3 hi, int from[3], int to[3]) const;
  /// Sorts runs and joins those that touch.
  static void MergeRuns(std::vector<CellRun>& runs);

  int width_ = 0, height_ = 0;
  int64_t surfaceTexels_ = 0;
  std::vector<TexelPoint> points_;     // sorted by cell in Z order, then by texel row and column
  std::vector<TexelDetail> details_;   // beside points_
  std::vector<CellRun> cellTexels_;    // per cell (x fastest, then y, z): its texels
  engine::Vector3 gridOrigin_;
  float cellSize_ = 1, inverseCellSize_ = 1;
  int cells_[3] = {1, 1, 1};
};

template <class MayReach>
void TexelMap::FindCellRuns(engine::Vector3 lo, engine::Vector3 hi, std::vector<CellRun>& runs,
                            MayReach&& mayReach) const {
  runs.clear();
  int from[3], to[3];
  if (!CellRange(lo, hi, from, to)) return;
  for (int z = from[2]; z <= to[2]; ++z)
    for (int y = from[1]; y <= to[1]; ++y) {
      const size_t row = (static_cast<size_t>(z) * cells_[1] + y) * cells_[0];
      for (int x = from[0]; x <= to[0]; ++x) {
        const CellRun cell = cellTexels_[row + x];
        if (cell.begin == cell.end) continue;
        const engine::Vector3 cellLo = gridOrigin_ + engine::Vector3{float(x), float(y), float(z)} * cellSize_;
        if (mayReach(cellLo, cellLo + engine::Vector3::one() * cellSize_)) runs.push_back(cell);
      }
    }
  MergeRuns(runs);
}

}  // namespace packages
