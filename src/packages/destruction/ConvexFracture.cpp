/*
 * Splits a convex mesh into pieces by halving the largest piece again and again. CutConvexMesh
 * checks the mesh, turns its triangles into the polygon faces of one Chunk, and splits until the
 * count is reached or no chunk accepts a plane. Each split sorts face polygons to either side,
 * closes both halves with a cap and measures them again, since volume picks the next chunk and the
 * centroid places the next plane. Chunks stay in the source's frame until ToFractureChunk moves
 * them to their own centroid. One random generator serves the whole run, so changing the number or
 * order of draws changes every later cut.
 */
#include "packages/destruction/ConvexFracture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "packages/slicing/PlaneCut.h"

namespace packages {
namespace {

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

/// A convex polygon of a chunk's surface, wound outwards.
struct Face {
  // In order around a convex outline, because volumes and triangles are both fanned from corner 0.
  std::vector<CutCorner> corners;
  bool cap = false;
};

struct Chunk {
  std::vector<Face> faces;
  float volume = 0;
  Vector3 centroid;
  // Cleared once SplitRandomly has used up its attempts, so the main loop stops choosing this
  // chunk.
  bool splittable = true;
};

/// Where cap UVs come from: the source's bounding sphere, so every cap of one fracture
/// shares one texel density and stays inside [0, 1]².
struct CapMapping {
  Vector3 centre;
  float radius = 1;
};

// A split leaving a side smaller than this share of its chunk is drawn again: slivers
// look like glitches and make unstable bodies.
constexpr float kMinSplitShare = 0.08f;
constexpr int kSplitAttempts = 24;

// Convex means that no vertex lies in front of any triangle's plane by more than tolerance. This
// tests every vertex against every triangle, so the cost grows with their product.
bool IsConvex(const Mesh& mesh, float tolerance) {
  const auto& p = mesh.positions;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Vector3 a = p[mesh.indices[t]], b = p[mesh.indices[t + 1]], c = p[mesh.indices[t + 2]];
    Vector3 n = Vector3::Cross(b - a, c - a);
    float area2 = n.magnitude();
    // area2 is twice the triangle's area; a tiny one has no reliable normal to divide out.
    if (area2 < tolerance * tolerance) continue;
    n = n / area2;
    for (Vector3 q : p)
      if (Vector3::Dot(n, q - a) > tolerance) return false;
  }
  return true;
}

/// Signed volume and centroid of a closed polygon set (fans from each face's first corner).
void MeasureVolume(Chunk& chunk) {
  // Measuring from a corner of the chunk, not from the frame's origin, keeps the products small
  // and float error low for a mesh far from zero.
  Vector3 origin = chunk.faces.front().corners.front().p;
  double volume = 0;
  Vector3 weighted{};
  for (const Face& f : chunk.faces) {
    for (size_t i = 1; i + 1 < f.corners.size(); ++i) {
      Vector3 a = f.corners[0].p - origin, b = f.corners[i].p - origin, c = f.corners[i + 1].p - origin;
      // Signed volume of the tetrahedron from origin to this triangle. For a unit box the three
      // faces touching origin give 0 and the other three give two tetrahedra of 1/6 each, 1 in
      // total. A tetrahedron's centroid is the mean of its four corners, one of them zero here,
      // hence v / 4 below.
      float v = Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0f;
      volume += v;
      weighted += (a + b + c) * (v / 4.0f);
    }
  }
  chunk.volume = static_cast<float>(volume);
  chunk.centroid = origin + (volume > 0 ? weighted / static_cast<float>(volume) : Vector3{});
}

/// The cap closing the cut: the cut corners in order around the plane normal, wound to face
/// `outward`.
Face MakeCap(const std::vector<Vector3>& points, Vector3 outward, const CapMapping& mapping) {
  // Crossing with an axis nearly parallel to outward would give almost zero length, so the helper
  // axis changes when outward leans towards x.
  Vector3 u = Vector3::Cross(outward, std::fabs(outward.x) < 0.9f ? Vector3::right() : Vector3::up()).normalized();
  Vector3 v = Vector3::Cross(outward, u);
  Vector3 mid{};
  for (Vector3 p : points) mid += p;
  mid = mid / static_cast<float>(points.size());
  std::vector<std::pair<float, Vector3>> around;
  // The cut through a convex chunk is a convex polygon, so the mean lies inside it and sorting by
  // angle gives its outline.
  for (Vector3 p : points) around.emplace_back(std::atan2(Vector3::Dot(p - mid, v), Vector3::Dot(p - mid, u)), p);
  // u × v = outward, so rising angles run counter-clockwise seen from outside.
  std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Face cap;
  cap.cap = true;
  // Maps -radius to 0, the centre to 0.5 and +radius to 1.
  float scale = 0.5f / mapping.radius;
  for (const auto& [angle, p] : around) {
    Vector3 r = p - mapping.centre;
    cap.corners.push_back({p, outward, {0.5f + Vector3::Dot(r, u) * scale, 0.5f + Vector3::Dot(r, v) * scale}});
  }
  return cap;
}

// Neighbouring faces share corners, so the same point arrives several times; the first one within
// tolerance is kept.
void AddUnique(std::vector<Vector3>& points, Vector3 p, float tolerance) {
  for (Vector3 q : points)
    if ((q - p).sqrMagnitude() <= tolerance * tolerance) return;
  points.push_back(p);
}

/// Splits chunk by the plane n·p = d into the part below and the part above; false when the
/// plane misses the chunk or runs along one of its faces.
bool Split(const Chunk& chunk, Vector3 n, float d, float tolerance, const CapMapping& mapping, Chunk& below,
           Chunk& above) {
  below = {};
  above = {};
  std::vector<Vector3> cut;
  PolygonHalves halves;
  std::vector<float> dist;
  std::vector<int> side;
  for (const Face& f : chunk.faces) {
    size_t count = f.corners.size();
    dist.resize(count);
    side.resize(count);
    bool allOn = true;
    for (size_t i = 0; i < count; ++i) {
      dist[i] = Vector3::Dot(n, f.corners[i].p) - d;
      // Corners within tolerance of the plane count as on it: with 0.001, a distance of 0.0005
      // gives 0 and 0.002 gives 1.
      side[i] = dist[i] < -tolerance ? -1 : dist[i] > tolerance ? 1 : 0;
      allOn = allOn && side[i] == 0;
    }
    // Callers must ignore below and above after a false return, as they may be partly filled.
    if (allOn) return false;
    SplitPolygon(f.corners, dist, side, halves);
    for (Vector3 p : halves.onPlane) AddUnique(cut, p, tolerance);
    // Fewer than three corners enclose no area. The cap flag is passed on, so parts of earlier
    // caps still end up in slot 1.
    if (halves.below.size() >= 3) below.faces.push_back({std::move(halves.below), f.cap});
    if (halves.above.size() >= 3) above.faces.push_back({std::move(halves.above), f.cap});
  }
  if (cut.size() < 3 || below.faces.empty() || above.faces.empty()) return false;
  // The lower part lies against n, so n points out of it through the cut; the upper part needs the
  // reverse.
  below.faces.push_back(MakeCap(cut, n, mapping));
  above.faces.push_back(MakeCap(cut, n * -1.0f, mapping));
  MeasureVolume(below);
  MeasureVolume(above);
  return true;
}

// Three normally distributed components favour no direction, unlike a point drawn from a cube.
// Braces fix the order of the draws, which keeps a seed repeatable.
Vector3 RandomDirection(std::mt19937& rng) {
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  for (;;) {
    Vector3 v{gauss(rng), gauss(rng), gauss(rng)};
    if (v.sqrMagnitude() > 1e-6f) return v.normalized();
  }
}

/// Splits chunk by a random plane near its centroid, retrying planes that leave a sliver.
bool SplitRandomly(const Chunk& chunk, std::mt19937& rng, float tolerance, const CapMapping& mapping, Chunk& below,
                   Chunk& above) {
  std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
  for (int attempt = 0; attempt < kSplitAttempts; ++attempt) {
    Vector3 n = RandomDirection(rng);
    float lo = INFINITY, hi = -INFINITY;
    for (const Face& f : chunk.faces)
      for (const CutCorner& c : f.corners) {
        float s = Vector3::Dot(n, c.p);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
      }
    // The offset is a share of the chunk's extent along n: an extent of 2 moves the plane by at
    // most 0.3 from the centroid.
    float d = Vector3::Dot(n, chunk.centroid) + jitter(rng) * (hi - lo);
    if (!Split(chunk, n, d, tolerance, mapping, below, above)) continue;
    float smaller = std::min(below.volume, above.volume);
    // A chunk of volume 10 needs at least 0.8 in its smaller half.
    if (smaller >= kMinSplitShare * chunk.volume) return true;
  }
  return false;
}

Chunk ChunkOf(const Mesh& mesh, const std::vector<int>& welded) {
  Chunk chunk;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    if (IsDegenerateTriangle(welded, t)) continue;
    Face f;
    for (size_t k = 0; k < 3; ++k) {
      // Uses the mesh's own index, not the welded one, so corners at a hard edge keep their
      // separate normals and UVs.
      uint32_t i = mesh.indices[t + k];
      f.corners.push_back({mesh.positions[i], mesh.normals.size() == mesh.positions.size() ? mesh.normals[i] : Vector3{},
                           mesh.uvs.size() == mesh.positions.size() ? mesh.uvs[i] : Vector2{}});
    }
    chunk.faces.push_back(std::move(f));
  }
  MeasureVolume(chunk);
  return chunk;
}

FractureChunk ToFractureChunk(const Chunk& chunk, float tolerance) {
  auto mesh = std::make_shared<Mesh>();
  FractureChunk out;
  out.centre = chunk.centroid;
  out.volume = chunk.volume;
  uint32_t capStart = 0;
  // Outside faces go first and caps second, so each submesh is one unbroken index range. An uncut
  // chunk gets an empty second range.
  for (bool caps : {false, true}) {
    if (caps) capStart = static_cast<uint32_t>(mesh->indices.size());
    for (const Face& f : chunk.faces) {
      if (f.cap != caps) continue;
      auto first = static_cast<uint32_t>(mesh->positions.size());
      for (const CutCorner& c : f.corners) {
        Vector3 local = c.p - chunk.centroid;
        mesh->positions.push_back(local);
        mesh->normals.push_back(c.n);
        mesh->uvs.push_back(c.uv);
        AddUnique(out.hullPoints, local, tolerance);
      }
      // Five corners give the triangles (0,1,2), (0,2,3) and (0,3,4), keeping the face's winding.
      for (uint32_t i = 1; i + 1 < f.corners.size(); ++i)
        mesh->indices.insert(mesh->indices.end(), {first, first + i, first + i + 1});
    }
  }
  auto total = static_cast<uint32_t>(mesh->indices.size());
  mesh->submeshes = {{0, capStart}, {capStart, total - capStart}};
  mesh->RecalculateBounds();
  out.mesh = std::move(mesh);
  return out;
}

}  // namespace

engine::Result<std::shared_ptr<const Fracture>, std::string> CutConvexMesh(const Mesh& mesh, int chunkCount,
                                                                          uint32_t seed) {
  if (!HasValidTriangles(mesh)) return std::string("the mesh has no triangles");
  if (chunkCount < 1 || chunkCount > kMaxFractureChunks)
    return "a piece count of " + std::to_string(chunkCount) + " is outside 1 to " + std::to_string(kMaxFractureChunks);
  auto [middle, size] = PositionBox(mesh);
  float tolerance = size * kRelativeWeldEpsilon;
  if (!IsClosedMesh(mesh)) return std::string("the mesh is not closed (an edge is not shared by two triangles)");
  if (!IsConvex(mesh, tolerance * 10)) return std::string("the mesh is not convex");

  std::vector<Chunk> chunks{ChunkOf(mesh, WeldedIndices(mesh, tolerance))};
  if (chunks.front().volume <= 0) return std::string("the mesh encloses no volume (is it wound inwards?)");
  CapMapping mapping{middle, 0};
  for (Vector3 p : mesh.positions) mapping.radius = std::max(mapping.radius, (p - mapping.centre).magnitude());

  std::mt19937 rng(seed);
  // Each pass either adds one chunk or retires one, so the loop ends; eight chunks take seven
  // successful splits.
  while (static_cast<int>(chunks.size()) < chunkCount) {
    // Retired chunks compare as zero volume, so one can win only when no splittable chunk is left.
    auto largest = std::max_element(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) {
      return (a.splittable ? a.volume : 0.0f) < (b.splittable ? b.volume : 0.0f);
    });
    if (!largest->splittable) break;  // every chunk refused its planes: fewer pieces
    Chunk below, above;
    if (!SplitRandomly(*largest, rng, tolerance, mapping, below, above)) {
      largest->splittable = false;
      continue;
    }
    *largest = std::move(below);
    // Must follow the write through largest, since push_back may reallocate and invalidate that
    // iterator.
    chunks.push_back(std::move(above));
  }

  auto fracture = std::make_shared<Fracture>();
  for (const Chunk& c : chunks) {
    fracture->chunks.push_back(ToFractureChunk(c, tolerance));
    fracture->totalVolume += c.volume;
  }
  return std::shared_ptr<const Fracture>(std::move(fracture));
}

}  // namespace packages
