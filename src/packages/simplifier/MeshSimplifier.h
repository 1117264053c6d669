// Reduces a mesh's triangle count while keeping its shape, on meshoptimizer's edge
// collapses: each material slot is simplified on its own, and the kept vertices keep their
// positions, normals and UVs (so a painted chart stays where it was).
//
//   packages::MeshSimplifier simplifier;
//   simplifier.Initialize(*renderer->mesh);
//   simplifier.SimplifyMesh(0.25f);                 // about a quarter of the triangles
//   renderer->mesh = simplifier.ToMesh();
//
// Bad input is a logged no-op, never a crash: a quality outside 0 to 1, a mesh without
// triangles or with indices past its vertices leave the mesh as it was given.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace packages {

class MeshSimplifier {
 public:
  /// Takes a copy of mesh to work on (the caller's mesh is never changed).
  void Initialize(const engine::Mesh& mesh);
  /// Keeps about quality (0 to 1) of the current triangles of every slot: 1 keeps all, 0 as
  /// few as the shape allows. A slot keeps more than asked where fewer triangles would move
  /// its surface by more than a tenth of the mesh's size. Calling it again simplifies the
  /// result further.
  void SimplifyMesh(float quality);
  /// The current mesh as a new mesh, bounds computed; each call makes a new one.
  std::shared_ptr<engine::Mesh> ToMesh() const;

  /// Triangles of the current mesh.
  int triangleCount() const { return mesh_.triangleCount(); }

 private:
  /// Drops the vertices no triangle uses any more, keeping the order of the rest.
  void CompactVertices();

  engine::Mesh mesh_;
  bool usable_ = false;  // set by Initialize when the mesh has triangles and valid indices
};

}  // namespace packages
