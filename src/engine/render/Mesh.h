// Triangle meshes: positions, normals, texture coordinates, indices and material slots,
// with the procedural shapes every level is built from.
//
//   auto crate = std::make_shared<Mesh>(Mesh::Box());
//   Mesh robot = Mesh::Combine({{&body, Matrix4x4::identity()}, {&head, headPose}});
//
// Conventions, which the renderer, the painter and the tests rely on:
// - Every vertex has a UV in [0, 1]², and the UV charts of one mesh never overlap, so each
//   point of the surface owns its texels (paint is written there). Charts are inset from
//   the cell edges they sit in, so bilinear filtering does not bleed between them.
// - Triangles are wound so that Cross(b - a, c - a) points out of the surface, and normals
//   are unit length and point outwards.
// - Built-in shapes have unit sizes and are centred on the origin: box 1 × 1 × 1, sphere
//   diameter 1, capsule and cylinder radius 0.5 and height 2 along y (as the colliders'
//   defaults), plane 1 × 1 in x-z facing +y.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// An axis-aligned box: centre and half-size (extents), world units.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

/// A run of the index list drawn with one material slot.
struct SubMesh {
  uint32_t indexStart = 0;  // first index (not triangle)
  uint32_t indexCount = 0;  // a multiple of 3
};

class Mesh {
 public:
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // one per position, unit length
  std::vector<Vector2> uvs;      // one per position, in [0, 1]
  std::vector<uint32_t> indices; // three per triangle
  /// Material slots. Empty means one slot covering every index.
  std::vector<SubMesh> submeshes;

  // --- procedural shapes (see the conventions above) ---
  static Mesh Box();
  /// segments around the equator, >= 3 (values below are raised); usually 24.
  static Mesh Sphere(int segments = 24);
  /// Full height from tip to tip along y; a height below 2 × radius gives a sphere.
  static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
  static Mesh Cylinder(int segments = 24);
  /// subdivisions per side, >= 1.
  static Mesh Plane(int subdivisions = 1);

  /// One part of a composition: a mesh placed by a matrix (non-owning; read during Combine).
  struct Part {
    const Mesh* mesh;
    Matrix4x4 transform;
  };
  /// The parts in one mesh. Each part's UVs are scaled into a cell of its own, so the
  /// result keeps non-overlapping charts. With oneSlotPerPart each part becomes a material
  /// slot; otherwise the slots of the parts are merged into one.
  static Mesh Combine(const std::vector<Part>& parts, bool oneSlotPerPart = false);

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  /// Number of material slots (at least 1).
  int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  /// The index run of slot (the whole list when submeshes is empty).
  SubMesh subMesh(int slot) const;

  /// Bounds of the positions (computed by RecalculateBounds; the builders do it).
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Changes after a mesh was first drawn must be announced so the GPU copy is rebuilt.
  void MarkModified() { ++version_; }
  uint32_t version() const { return version_; }

 private:
  Bounds bounds_;
  uint32_t version_ = 0;
};

}  // namespace engine
