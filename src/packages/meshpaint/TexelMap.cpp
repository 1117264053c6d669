#include "packages/meshpaint/TexelMap.h"

#include <algorithm>
#include <cmath>

namespace packages {

using namespace engine;

namespace {

// Texels per grid cell on average: fewer cells cost memory, more cost empty visits.
constexpr float kTexelsPerCell = 16.0f;
// Largest grid along one axis: a long thin mesh still gets a bounded cell list.
constexpr int kMaxCellsPerAxis = 1024;

int8_t PackUnit(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

struct Raster {
  int width, height;
  std::vector<int32_t> owner;  // per texel: index into texels, or -1
  std::vector<SurfaceTexel> texels;
  double area = 0;             // local surface area of the slot, m²

  void Triangle(const Mesh& mesh, uint32_t ia, uint32_t ib, uint32_t ic) {
    const uint32_t idx[3] = {ia, ib, ic};
    Vector2 p[3];
    for (int k = 0; k < 3; ++k) p[k] = {mesh.uvs[idx[k]].x * width, mesh.uvs[idx[k]].y * height};
    const Vector3 a = mesh.positions[ia], b = mesh.positions[ib], c = mesh.positions[ic];
    area += 0.5 * Vector3::Cross(b - a, c - a).magnitude();
    const float twiceArea = Edge(p[0], p[1], p[2]);
    if (std::fabs(twiceArea) < 1e-12f) return;  // no UV area: owns no texel centre
    const float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX - 0.5f)));
    const int x1 = std::min(width - 1, static_cast<int>(std::floor(maxX - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int y1 = std::min(height - 1, static_cast<int>(std::floor(maxY - 0.5f)));
    // A centre on an edge shared by two triangles goes to the first one rasterised.
    constexpr float kOnEdge = -1e-5f;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        int32_t& own = owner[static_cast<size_t>(y) * width + x];
        if (own >= 0) continue;
        const Vector2 centre{x + 0.5f, y + 0.5f};
        const float w0 = Edge(p[1], p[2], centre) / twiceArea;
        const float w1 = Edge(p[2], p[0], centre) / twiceArea;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < kOnEdge || w1 < kOnEdge || w2 < kOnEdge) continue;
        const Vector3 pos = a * w0 + b * w1 + c * w2;
        Vector3 n = mesh.normals.size() == mesh.positions.size()
                        ? mesh.normals[ia] * w0 + mesh.normals[ib] * w1 + mesh.normals[ic] * w2
                        : Vector3::Cross(b - a, c - a);
        n = n.normalized();
        own = static_cast<int32_t>(texels.size());
        const auto u = static_cast<uint16_t>(x), v = static_cast<uint16_t>(y);
        texels.push_back({pos.x, pos.y, pos.z, u, v, u, v, PackUnit(n.x), PackUnit(n.y), PackUnit(n.z), 0});
      }
  }

  /// One ring of gutter around everything owned so far.
  void DilateOnce() {
    const int32_t ownedBefore = static_cast<int32_t>(texels.size());
    // Edge neighbours first, then corners: a gutter texel mirrors the closest island texel.
    static constexpr int kNeighbours[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int32_t& own = owner[static_cast<size_t>(y) * width + x];
        if (own >= 0) continue;
        for (const auto& d : kNeighbours) {
          const int nx = x + d[0], ny = y + d[1];
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const int32_t from = owner[static_cast<size_t>(ny) * width + nx];
          if (from < 0 || from >= ownedBefore) continue;
          SurfaceTexel t = texels[static_cast<size_t>(from)];
          t.u = static_cast<uint16_t>(x);
          t.v = static_cast<uint16_t>(y);
          t.flags = SurfaceTexel::kGutter;
          own = static_cast<int32_t>(texels.size());
          texels.push_back(t);
          break;
        }
      }
  }
};

}  // namespace

std::unique_ptr<TexelMap> TexelMap::Bake(const Mesh& mesh, int slot, int width, int height, int gutter,
                                         std::string& error) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    error = "texture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    return nullptr;
  }
  if (mesh.uvs.size() != mesh.positions.size() || mesh.uvs.empty()) {
    error = "the mesh has no UVs";
    return nullptr;
  }
  if (slot < 0 || slot >= mesh.subMeshCount()) {
    error = "material slot " + std::to_string(slot) + " does not exist (the mesh has " +
            std::to_string(mesh.subMeshCount()) + ")";
    return nullptr;
  }
  const SubMesh run = mesh.subMesh(slot);
  if (run.indexCount < 3 || run.indexStart + run.indexCount > mesh.indices.size()) {
    error = "material slot " + std::to_string(slot) + " has no triangles";
    return nullptr;
  }
  Raster raster{width, height, std::vector<int32_t>(static_cast<size_t>(width) * height, -1), {}, 0};
  for (uint32_t i = run.indexStart; i + 2 < run.indexStart + run.indexCount; i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (std::max({a, b, c}) >= mesh.positions.size()) continue;
    raster.Triangle(mesh, a, b, c);
  }
  if (raster.texels.empty()) {
    error = "no texel of a " + std::to_string(width) + "x" + std::to_string(height) + " texture falls on slot " +
            std::to_string(slot);
    return nullptr;
  }
  auto map = std::unique_ptr<TexelMap>(new TexelMap());
  map->width_ = width;
  map->height_ = height;
  map->surfaceTexels_ = static_cast<int64_t>(raster.texels.size());
  for (int pass = 0; pass < std::clamp(gutter, 0, 16); ++pass) raster.DilateOnce();

  // Row-major texel order, so each cell's run writes the texture front to back.
  std::vector<SurfaceTexel> ordered;
  ordered.reserve(raster.texels.size());
  for (int32_t own : raster.owner)
    if (own >= 0) ordered.push_back(raster.texels[static_cast<size_t>(own)]);
  const double area = raster.area;
  raster = {};
  map->BuildGrid(std::move(ordered), area);
  return map;
}

void TexelMap::BuildGrid(std::vector<SurfaceTexel> texels, double area) {
  Vector3 lo = texels[0].position(), hi = lo;
  for (const SurfaceTexel& t : texels) {
    lo = Vector3::Min(lo, t.position());
    hi = Vector3::Max(hi, t.position());
  }
  const Vector3 extent = hi - lo;
  // Cell edge from the surface area each texel covers: a texel's footprint is about
  // area / count, so kTexelsPerCell texels fill a square of this side.
  const float longest = std::max({extent.x, extent.y, extent.z, 1e-4f});
  float cell = std::max(longest / kMaxCellsPerAxis, 
                        static_cast<float>(std::sqrt(kTexelsPerCell * area / static_cast<double>(texels.size()))));
  if (!(cell > 0.0f)) cell = longest / 16.0f;
  // A bulky mesh has many empty cells inside: keep the cell list well below the texels.
  const double cellBudget = std::max(1.0, static_cast<double>(texels.size()) / 2.0);
  for (;;) {
    double total = 1;
    for (int a = 0; a < 3; ++a) {
      cells_[a] = std::clamp(static_cast<int>(std::ceil(extent[a] / cell)), 1, kMaxCellsPerAxis);
      total *= cells_[a];
    }
    if (total <= cellBudget) break;
    cell *= static_cast<float>(std::cbrt(total / cellBudget)) * 1.01f;
  }
  gridOrigin_ = lo;
  inverseCellSize_ = 1.0f / cell;

  const size_t cellCount = static_cast<size_t>(cells_[0]) * cells_[1] * cells_[2];
  std::vector<uint32_t> cellOf(texels.size());
  cellStart_.assign(cellCount + 1, 0);
  for (size_t i = 0; i < texels.size(); ++i) {
    const SurfaceTexel& t = texels[i];
    cellOf[i] = static_cast<uint32_t>((static_cast<size_t>(CellOf(t.z, 2)) * cells_[1] + CellOf(t.y, 1)) * cells_[0] +
                                      CellOf(t.x, 0));
    ++cellStart_[cellOf[i] + 1];
  }
  for (size_t c = 0; c < cellCount; ++c) cellStart_[c + 1] += cellStart_[c];
  texels_.resize(texels.size());
  std::vector<uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < texels.size(); ++i) texels_[next[cellOf[i]]++] = texels[i];
}

int TexelMap::CellOf(float p, int axis) const {
  const int c = static_cast<int>(std::floor((p - gridOrigin_[axis]) * inverseCellSize_));
  return std::clamp(c, 0, cells_[axis] - 1);
}

void TexelMap::FindCellRuns(Vector3 lo, Vector3 hi, std::vector<CellRun>& runs) const {
  runs.clear();
  if (texels_.empty()) return;
  int from[3], to[3];
  for (int a = 0; a < 3; ++a) {
    // Entirely outside on one axis: nothing (clamping would pick the border cells).
    const float lowEdge = gridOrigin_[a], highEdge = gridOrigin_[a] + static_cast<float>(cells_[a]) / inverseCellSize_;
    if (hi[a] < lowEdge || lo[a] > highEdge) return;
    from[a] = CellOf(lo[a], a);
    to[a] = CellOf(hi[a], a);
  }
  for (int z = from[2]; z <= to[2]; ++z)
    for (int y = from[1]; y <= to[1]; ++y) {
      // Cells along x are adjacent in memory: one run for the whole row of cells.
      const size_t row = (static_cast<size_t>(z) * cells_[1] + y) * cells_[0];
      const uint32_t begin = cellStart_[row + from[0]], end = cellStart_[row + to[0] + 1];
      if (begin < end) runs.push_back({begin, end});
    }
}

size_t TexelMap::memoryBytes() const {
  return texels_.capacity() * sizeof(SurfaceTexel) + cellStart_.capacity() * sizeof(uint32_t);
}

}  // namespace packages
