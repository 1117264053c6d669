// Cuts a closed convex mesh into convex chunks, each a closed mesh of its own, by recursive
// plane splits: the largest chunk so far is split by a random plane through its centroid
// until there are as many chunks as asked for.
//
//   auto cut = CutConvexMesh(Mesh::Box(), 8, 1234);
//   if (!cut) Log::Error(LogCategory::Physics, cut.error());
//
// Each chunk's mesh keeps the source's winding, normals and UVs on the outside (slot 0) and
// gets flat cap faces where it was cut (slot 1), with planar UVs at one texel density for
// the whole fracture, so an "inside" material can be drawn on the caps. The work is pure
// geometry: no world, no physics; the same mesh, count and seed give the same chunks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "packages/slicing/MeshTopology.h"  // IsClosedMesh and MeshVolume, for callers checking a cut

namespace packages {

struct FractureChunk {
  /// Slot 0 outside, slot 1 caps. Positions relative to `centre`, in the source's units.
  std::shared_ptr<const engine::Mesh> mesh;
  /// The chunk's corners relative to `centre`, each once: the points of its convex collider.
  std::vector<engine::Vector3> hullPoints;
  /// Centroid of the chunk's volume in the source mesh's frame.
  engine::Vector3 centre;
  /// In the source's units³ (> 0).
  float volume = 0;
};

/// Shared by every body cut from the same mesh, count and seed; immutable once made.
struct Fracture {
  std::vector<FractureChunk> chunks;
  float totalVolume = 0;  // the source mesh's volume, units³
};

/// Most chunks one cut makes; more would only cost bodies nobody can tell apart.
inline constexpr int kMaxFractureChunks = 64;

/// Cuts mesh into chunkCount chunks (1 to kMaxFractureChunks). The error says why a mesh
/// cannot be cut: empty, not closed, not convex, or a count out of range.
engine::Result<std::shared_ptr<const Fracture>, std::string> CutConvexMesh(const engine::Mesh& mesh, int chunkCount,
                                                                          uint32_t seed);

}  // namespace packages
