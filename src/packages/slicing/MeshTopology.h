// Questions about a triangle mesh's shape that cutting code asks before and after a cut:
// is it closed, what volume does it enclose, which corners are one point.
//
//   if (!IsClosedMesh(mesh)) return "the mesh is not closed";
//   float litres = MeshVolume(mesh) * 1000;
//
// Corners are welded by position (procedural meshes repeat a corner bit for bit at UV
// seams), within kRelativeWeldEpsilon of the mesh's size.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace packages {

/// Welding tolerance and plane thickness of cuts, relative to the diagonal of the mesh's box.
inline constexpr float kRelativeWeldEpsilon = 1e-5f;

/// True when the mesh has triangles and every index names a position.
bool HasValidTriangles(const engine::Mesh& mesh);

/// Centre and diagonal (at least 1e-6) of the box around the positions, which may differ
/// from a stale bounds(). The mesh must have positions.
std::pair<engine::Vector3, float> PositionBox(const engine::Mesh& mesh);

/// For every entry of mesh.indices, the id of its corner welded within cell (same id for
/// positions in one cell).
std::vector<int> WeldedIndices(const engine::Mesh& mesh, float cell);

/// True when triangle t (its first index) of a welded index list has two equal corners.
bool IsDegenerateTriangle(const std::vector<int>& welded, size_t t);

/// True when every edge of mesh (its corners welded by position) is shared by exactly two
/// triangles.
bool IsClosedMesh(const engine::Mesh& mesh);

/// Volume enclosed by a closed, outward-wound mesh, units³.
float MeshVolume(const engine::Mesh& mesh);

}  // namespace packages
