/*
 * Answers shape questions about a mesh by treating corners at nearly the same position as one.
 * Quantize maps a position to a grid cell, WeldedIndices turns cells into ids, and IsClosedMesh
 * counts edges between those ids. MeshVolume works on the raw positions instead.
 */
#include "packages/slicing/MeshTopology.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace packages {
namespace {

using engine::Mesh;
using engine::Vector3;

using WeldKey = std::tuple<long long, long long, long long>;

// Rounds to the nearest cell: at cell 0.01, both 0.118 and 0.123 give 12.
WeldKey Quantize(Vector3 p, float cell) {
  return {std::llround(p.x / cell), std::llround(p.y / cell), std::llround(p.z / cell)};
}

}  // namespace

bool HasValidTriangles(const Mesh& mesh) {
  if (mesh.positions.empty() || mesh.indices.empty() || mesh.indices.size() % 3 != 0) return false;
  return std::all_of(mesh.indices.begin(), mesh.indices.end(), [&](uint32_t i) { return i < mesh.positions.size(); });
}

std::pair<Vector3, float> PositionBox(const Mesh& mesh) {
  Vector3 lo = mesh.positions.front(), hi = lo;
  for (Vector3 p : mesh.positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // The floor keeps a cell size derived from it above zero, even when the positions coincide.
  return {(lo + hi) * 0.5f, std::max((hi - lo).magnitude(), 1e-6f)};
}

std::vector<int> WeldedIndices(const Mesh& mesh, float cell) {
  // emplace keeps the id of a known cell, so ids count up from 0 in order of first appearance.
  std::map<WeldKey, int> ids;
  std::vector<int> welded(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    welded[i] = ids.emplace(Quantize(mesh.positions[i], cell), static_cast<int>(ids.size())).first->second;
  std::vector<int> out;
  out.reserve(mesh.indices.size());
  for (uint32_t i : mesh.indices) out.push_back(welded[i]);
  return out;
}

bool IsDegenerateTriangle(const std::vector<int>& w, size_t t) {
  return w[t] == w[t + 1] || w[t + 1] == w[t + 2] || w[t] == w[t + 2];
}

bool IsClosedMesh(const Mesh& mesh) {
  if (!HasValidTriangles(mesh)) return false;
  std::vector<int> welded = WeldedIndices(mesh, PositionBox(mesh).second * kRelativeWeldEpsilon);
  std::map<std::pair<int, int>, int> edges;
  for (size_t t = 0; t + 2 < welded.size(); t += 3) {
    if (IsDegenerateTriangle(welded, t)) continue;
    for (size_t k = 0; k < 3; ++k) {
      int a = welded[t + k], b = welded[t + (k + 1) % 3];
      // Lower id first, so both directions of an edge share one count.
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  }
  // With only degenerate triangles there are no edges, and the mesh is not closed.
  return !edges.empty() && std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second == 2; });
}

float MeshVolume(const Mesh& mesh) {
  double volume = 0;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
            c = mesh.positions[mesh.indices[t + 2]];
    // Signed tetrahedra from the origin; the parts outside the mesh cancel.
    volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return static_cast<float>(volume);
}

}  // namespace packages
