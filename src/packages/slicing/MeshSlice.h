// Cutting a closed triangle mesh in two by a plane: each half is closed again by caps
// triangulated from the cut's outline, which may be several loops (a ring, a U shape cut
// across its arms) and loops inside loops (a tube cut across: the hole stays open).
//
//   auto halves = SliceMesh(mesh, SlicePlane::Through({0, 0.2f, 0}, {0, 1, 0}));
//   if (!halves) Log::Warning(LogCategory::Physics, "slice: ", halves.error());
//
// Each half keeps the source's material slots, winding, normals and UVs, and gets one more
// slot for its caps, with flat normals and planar UVs that fill [0, 1]² at one texel density
// for both halves. The mesh may be concave; it must be closed (every edge shared by two
// triangles) and wound outwards. Pure geometry: no world, no physics.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace packages {

/// The points p with Dot(normal, p) = distance; normal is unit length.
struct SlicePlane {
  engine::Vector3 normal{0, 1, 0};
  float distance = 0;

  /// The plane through point with that normal (any length but zero; normalised here).
  static SlicePlane Through(engine::Vector3 point, engine::Vector3 normal);
  /// The same plane facing the other way.
  SlicePlane Flipped() const { return {normal * -1.0f, -distance}; }
  float SignedDistance(engine::Vector3 p) const { return engine::Vector3::Dot(normal, p) - distance; }
};

struct MeshHalves {
  /// Behind the plane (against its normal) and in front of it. Slot subMeshCount() - 1 of
  /// each is its caps. Positions in the source's frame.
  std::shared_ptr<engine::Mesh> first, second;
  float firstVolume = 0, secondVolume = 0;  // units³
};

/// Cuts mesh by plane. The error says why there is no cut: the mesh has no triangles, the
/// plane's normal is zero, the plane misses the mesh (or only touches it), or the mesh is
/// not closed. A plane through a corner is moved by a hair (kRelativeWeldEpsilon of the
/// mesh's size) so no corner lies on it.
engine::Result<MeshHalves, std::string> SliceMesh(const engine::Mesh& mesh, SlicePlane plane);

}  // namespace packages
