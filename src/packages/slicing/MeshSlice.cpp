#include "packages/slicing/MeshSlice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "packages/slicing/LoopTriangulation.h"
#include "packages/slicing/MeshTopology.h"
#include "packages/slicing/PlaneCut.h"

namespace packages {
namespace {

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

// A plane through a corner is moved until no corner is closer than the weld tolerance, so
// every crossing lies inside its edge and the cut outline has no repeated points.
constexpr int kNudgeAttempts = 8;
// Cap UVs are inset from the rim of [0, 1]² so bilinear filtering stays on the cap.
constexpr float kCapUvInset = 0.02f;

/// A crossing is known by the mesh edge it lies on (its welded corners, lower first): the
/// faces on either side of an edge may hold corners a rounding apart at a UV seam.
using EdgeKey = std::pair<int, int>;
EdgeKey KeyOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

/// One half being built: the source's slots, then the caps.
class HalfBuilder {
 public:
  HalfBuilder(const Mesh& source, int slots) : source_(source), slots_(slots + 1), remap_(source.positions.size(), -1) {}

  void AddSourceTriangle(int slot, const uint32_t* corners) {
    for (int k = 0; k < 3; ++k) {
      uint32_t i = corners[k];
      if (remap_[i] < 0) remap_[i] = Add(CornerOf(source_, i));
      slots_[slot].push_back(static_cast<uint32_t>(remap_[i]));
    }
  }

  void AddPolygon(int slot, const std::vector<CutCorner>& polygon) {
    if (polygon.size() < 3) return;
    auto first = static_cast<uint32_t>(mesh_->positions.size());
    for (const CutCorner& c : polygon) Add(c);
    for (uint32_t i = 1; i + 1 < polygon.size(); ++i) slots_[slot].insert(slots_[slot].end(), {first, first + i, first + i + 1});
  }

  std::shared_ptr<Mesh> Finish() {
    for (const auto& run : slots_) {
      auto start = static_cast<uint32_t>(mesh_->indices.size());
      mesh_->indices.insert(mesh_->indices.end(), run.begin(), run.end());
      mesh_->submeshes.push_back({start, static_cast<uint32_t>(run.size())});
    }
    mesh_->RecalculateBounds();
    return std::move(mesh_);
  }

  static CutCorner CornerOf(const Mesh& mesh, uint32_t i) {
    return {mesh.positions[i], mesh.normals.size() == mesh.positions.size() ? mesh.normals[i] : Vector3{},
            mesh.uvs.size() == mesh.positions.size() ? mesh.uvs[i] : Vector2{}};
  }

  int capSlot() const { return static_cast<int>(slots_.size()) - 1; }

 private:
  int Add(const CutCorner& c) {
    mesh_->positions.push_back(c.p);
    mesh_->normals.push_back(c.n);
    mesh_->uvs.push_back(c.uv);
    return static_cast<int>(mesh_->positions.size()) - 1;
  }

  const Mesh& source_;
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
  std::vector<std::vector<uint32_t>> slots_;
  std::vector<int> remap_;  // source vertex -> this half's, -1 until used
};

/// The cut's outline as directed edges, wound counter-clockwise seen from the plane's
/// normal (as the first half's cap faces).
class CutOutline {
 public:
  /// An edge of the first half's cap, from the crossing of mesh edge a to that of b.
  void AddEdge(EdgeKey a, Vector3 pa, EdgeKey b, Vector3 pb) {
    int from = Id(a, pa), to = Id(b, pb);
    if (next_[from] >= 0) broken_ = true;  // two edges leave one point: not a closed mesh
    next_[from] = to;
  }

  /// The closed loops as point ids, or false when some edge leads nowhere.
  bool Loops(std::vector<std::vector<int>>& loops) const {
    if (broken_) return false;
    std::vector<bool> used(points_.size(), false);
    for (size_t start = 0; start < points_.size(); ++start) {
      if (used[start]) continue;
      std::vector<int> loop;
      int at = static_cast<int>(start);
      while (at >= 0 && !used[at]) {
        used[at] = true;
        loop.push_back(at);
        at = next_[at];
      }
      if (at != static_cast<int>(start)) return false;
      loops.push_back(std::move(loop));
    }
    return true;
  }

  const std::vector<Vector3>& points() const { return points_; }

 private:
  int Id(EdgeKey edge, Vector3 p) {
    auto [it, added] = ids_.emplace(edge, static_cast<int>(points_.size()));
    if (added) {
      points_.push_back(p);
      next_.push_back(-1);
    }
    return it->second;
  }

  std::map<EdgeKey, int> ids_;
  std::vector<Vector3> points_;
  std::vector<int> next_;
  bool broken_ = false;
};

/// Moves plane off every corner; false when it misses the mesh.
bool PlaceOffCorners(const Mesh& mesh, float tolerance, SlicePlane& plane) {
  for (int attempt = 0; attempt < kNudgeAttempts; ++attempt) {
    bool clear = true, below = false, above = false;
    for (Vector3 p : mesh.positions) {
      float d = plane.SignedDistance(p);
      clear = clear && std::fabs(d) > tolerance;
      below = below || d < 0;
      above = above || d > 0;
    }
    if (!below || !above) return false;
    if (clear) return true;
    plane.distance += tolerance * static_cast<float>(2 + attempt);
  }
  return true;  // corners within a hair still cut consistently; only slivers may result
}

/// Cuts triangle (of slot; welded: its corners' welded ids) into the halves; its edge on
/// the cut goes to outline.
void CutTriangle(const Mesh& mesh, const uint32_t* corners, const int* welded, int slot, const SlicePlane& plane,
                 HalfBuilder& first, HalfBuilder& second, CutOutline& outline, PolygonHalves& halves) {
  CutCorner polygon[3];
  float distance[3];
  int side[3];
  for (int k = 0; k < 3; ++k) {
    polygon[k] = HalfBuilder::CornerOf(mesh, corners[k]);
    distance[k] = plane.SignedDistance(polygon[k].p);
    side[k] = distance[k] < 0 ? -1 : 1;
  }
  if (side[0] == side[1] && side[1] == side[2]) {
    (side[0] < 0 ? first : second).AddSourceTriangle(slot, corners);
    return;
  }
  SplitPolygon(polygon, distance, side, halves);
  first.AddPolygon(slot, halves.below);
  second.AddPolygon(slot, halves.above);
  // The first half's polygon runs along the cut from where the triangle's outline leaves
  // the back side to where it comes back; the cap runs the other way.
  int exit = 0, entry = 0;
  for (int k = 0; k < 3; ++k) {
    int j = (k + 1) % 3;
    if (side[k] < 0 && side[j] > 0) exit = k;
    if (side[k] > 0 && side[j] < 0) entry = k;
  }
  auto crossing = [&](int k) {
    int j = (k + 1) % 3;
    return EdgeCrossing(polygon[k], polygon[j], distance[k], distance[j]).p;
  };
  outline.AddEdge(KeyOf(welded[entry], welded[(entry + 1) % 3]), crossing(entry),
                  KeyOf(welded[exit], welded[(exit + 1) % 3]), crossing(exit));
}

/// Both caps from the outline: the first half's facing the normal, the second's away.
void AddCaps(const CutOutline& outline, const std::vector<std::vector<int>>& loops, const SlicePlane& plane,
             HalfBuilder& first, HalfBuilder& second) {
  Vector3 n = plane.normal;
  Vector3 u = Vector3::Cross(n, std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up()).normalized();
  Vector3 v = Vector3::Cross(n, u);  // u × v = n: counter-clockwise seen from the normal
  const auto& points = outline.points();
  std::vector<Vector2> flat(points.size());
  Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (size_t i = 0; i < points.size(); ++i) {
    flat[i] = {Vector3::Dot(points[i], u), Vector3::Dot(points[i], v)};
    lo = {std::min(lo.x, flat[i].x), std::min(lo.y, flat[i].y)};
    hi = {std::max(hi.x, flat[i].x), std::max(hi.y, flat[i].y)};
  }
  std::vector<std::vector<Vector2>> flatLoops;
  std::vector<int> idOf;  // TriangulateLoops' numbering -> outline point id
  for (const auto& loop : loops) {
    flatLoops.emplace_back();
    for (int id : loop) {
      flatLoops.back().push_back(flat[id]);
      idOf.push_back(id);
    }
  }
  float span = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
  float scale = (1 - 2 * kCapUvInset) / span;
  auto corner = [&](int id, Vector3 normal) {
    return CutCorner{points[id], normal,
                     {kCapUvInset + (flat[id].x - lo.x) * scale, kCapUvInset + (flat[id].y - lo.y) * scale}};
  };
  for (const LoopTriangle& t : TriangulateLoops(flatLoops)) {
    int a = idOf[t[0]], b = idOf[t[1]], c = idOf[t[2]];
    first.AddPolygon(first.capSlot(), {corner(a, n), corner(b, n), corner(c, n)});
    Vector3 back = n * -1.0f;
    second.AddPolygon(second.capSlot(), {corner(a, back), corner(c, back), corner(b, back)});
  }
}

}  // namespace

SlicePlane SlicePlane::Through(Vector3 point, Vector3 normal) {
  Vector3 unit = normal.sqrMagnitude() > 0 ? normal.normalized() : Vector3{};
  return {unit, Vector3::Dot(unit, point)};
}

engine::Result<MeshHalves, std::string> SliceMesh(const Mesh& mesh, SlicePlane plane) {
  if (!HasValidTriangles(mesh)) return std::string("the mesh has no triangles");
  float length = plane.normal.magnitude();
  if (!(length > 1e-6f) || !std::isfinite(plane.distance)) return std::string("the plane's normal is zero");
  plane = {plane.normal / length, plane.distance / length};
  float tolerance = PositionBox(mesh).second * kRelativeWeldEpsilon;
  if (!PlaceOffCorners(mesh, tolerance, plane)) return std::string("the plane misses the mesh");
  if (!IsClosedMesh(mesh)) return std::string("the mesh is not closed (an edge is not shared by two triangles)");

  int slots = mesh.subMeshCount();
  HalfBuilder first(mesh, slots), second(mesh, slots);
  CutOutline outline;
  PolygonHalves halves;
  // A triangle with two corners in one point has no area to cut, and its crossings would
  // meet themselves in the outline.
  std::vector<int> welded = WeldedIndices(mesh, tolerance);
  for (int slot = 0; slot < slots; ++slot) {
    engine::SubMesh run = mesh.subMesh(slot);
    uint32_t end = std::min<uint32_t>(run.indexStart + run.indexCount, static_cast<uint32_t>(mesh.indices.size()));
    for (uint32_t i = run.indexStart; i + 2 < end; i += 3)
      if (!IsDegenerateTriangle(welded, i)) CutTriangle(mesh, &mesh.indices[i], &welded[i], slot, plane, first, second, outline, halves);
  }
  std::vector<std::vector<int>> loops;
  if (!outline.Loops(loops)) return std::string("the mesh is not closed (the cut's outline has an open end)");
  if (loops.empty()) return std::string("the plane misses the mesh");
  AddCaps(outline, loops, plane, first, second);

  MeshHalves out;
  out.first = first.Finish();
  out.second = second.Finish();
  out.firstVolume = MeshVolume(*out.first);
  out.secondVolume = MeshVolume(*out.second);
  return out;
}

}  // namespace packages
