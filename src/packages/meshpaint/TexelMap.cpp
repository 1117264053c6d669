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
static_assert(kMaxCellsPerAxis <= 1024, "ZOrder packs 10 bits an axis");

int8_t PackUnit(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

/// The cell coordinates' bits interleaved (x lowest); 10 bits an axis cover kMaxCellsPerAxis.
uint32_t ZOrder(int x, int y, int z) {
  uint32_t code = 0;
  for (int bit = 0; bit < 10; ++bit) {
    code |= ((static_cast<uint32_t>(x) >> bit) & 1u) << (3 * bit);
    code |= ((static_cast<uint32_t>(y) >> bit) & 1u) << (3 * bit + 1);
    code |= ((static_cast<uint32_t>(z) >> bit) & 1u) << (3 * bit + 2);
  }
  return code;
}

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

std::string TexelMap::MeshProblem(const Mesh& mesh, int slot) {
  if (mesh.uvs.size() != mesh.positions.size() || mesh.uvs.empty()) return "the mesh has no UVs";
  if (slot < 0 || slot >= mesh.subMeshCount())
    return "material slot " + std::to_string(slot) + " does not exist (the mesh has " +
           std::to_string(mesh.subMeshCount()) + ")";
  const SubMesh run = mesh.subMesh(slot);
  if (run.indexCount < 3 || run.indexStart + run.indexCount > mesh.indices.size())
    return "material slot " + std::to_string(slot) + " has no triangles";
  return "";
}

std::unique_ptr<TexelMap> TexelMap::Bake(const Mesh& mesh, int slot, int width, int height, int gutter,
                                         std::string& error) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    error = "texture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    return nullptr;
  }
  if (error = MeshProblem(mesh, slot); !error.empty()) return nullptr;
  const SubMesh run = mesh.subMesh(slot);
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
  // A bulky mesh has many empty cells inside: keep the cell list (8 bytes a cell) at about
  // 2 bytes a texel.
  const double cellBudget = std::max(1.0, static_cast<double>(texels.size()) / 4.0);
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
  cellSize_ = cell;
  inverseCellSize_ = 1.0f / cell;

  // Z order of the cells (stable, so each cell keeps its texels in row-major order): the
  // cells of any small box then fall in a few runs of memory.
  struct Keyed {
    uint32_t zOrder, cell, texel;
  };
  std::vector<Keyed> keys(texels.size());
  for (size_t i = 0; i < texels.size(); ++i) {
    const SurfaceTexel& t = texels[i];
    const int cx = CellOf(t.x, 0), cy = CellOf(t.y, 1), cz = CellOf(t.z, 2);
    const auto cellIndex = static_cast<uint32_t>((static_cast<size_t>(cz) * cells_[1] + cy) * cells_[0] + cx);
    keys[i] = {ZOrder(cx, cy, cz), cellIndex, static_cast<uint32_t>(i)};
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.zOrder < b.zOrder; });

  const size_t cellCount = static_cast<size_t>(cells_[0]) * cells_[1] * cells_[2];
  cellTexels_.assign(cellCount, CellRun{0, 0});
  points_.resize(texels.size());
  details_.resize(texels.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const SurfaceTexel& t = texels[keys[i].texel];
    points_[i] = {t.x, t.y, t.z, t.u, t.v};
    details_[i] = {t.sourceU, t.sourceV, t.nx, t.ny, t.nz, t.flags};
    CellRun& run = cellTexels_[keys[i].cell];
    if (run.begin == run.end) run.begin = static_cast<uint32_t>(i);
    run.end = static_cast<uint32_t>(i + 1);
  }
}

int TexelMap::CellOf(float p, int axis) const {
  const int c = static_cast<int>(std::floor((p - gridOrigin_[axis]) * inverseCellSize_));
  return std::clamp(c, 0, cells_[axis] - 1);
}

bool TexelMap::CellRange(Vector3 lo, Vector3 hi, int from[3], int to[3]) const {
  if (points_.empty()) return false;
  for (int a = 0; a < 3; ++a) {
    // Entirely outside on one axis: nothing (clamping would pick the border cells).
    const float lowEdge = gridOrigin_[a], highEdge = gridOrigin_[a] + static_cast<float>(cells_[a]) * cellSize_;
    if (hi[a] < lowEdge || lo[a] > highEdge) return false;
    from[a] = CellOf(lo[a], a);
    to[a] = CellOf(hi[a], a);
  }
  return true;
}

void TexelMap::MergeRuns(std::vector<CellRun>& runs) {
  std::sort(runs.begin(), runs.end(), [](CellRun a, CellRun b) { return a.begin < b.begin; });
  size_t kept = 0;
  for (const CellRun& r : runs) {
    if (kept > 0 && runs[kept - 1].end == r.begin) {
      runs[kept - 1].end = r.end;
    } else {
      runs[kept++] = r;
    }
  }
  runs.resize(kept);
}

std::vector<SurfaceTexel> TexelMap::texels() const {
  std::vector<SurfaceTexel> whole(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    const TexelPoint& p = points_[i];
    const TexelDetail& d = details_[i];
    whole[i] = {p.x, p.y, p.z, p.u, p.v, d.sourceU, d.sourceV, d.nx, d.ny, d.nz, d.flags};
  }
  return whole;
}

size_t TexelMap::memoryBytes() const {
  return points_.capacity() * sizeof(TexelPoint) + details_.capacity() * sizeof(TexelDetail) +
         cellTexels_.capacity() * sizeof(CellRun);
}

}  // namespace packages
