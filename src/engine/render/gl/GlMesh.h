// A mesh on the GPU: one vertex array with an interleaved buffer (position, normal, uv at
// attribute locations 0, 1, 2) and an index buffer. Needs a current GL context; destroy it
// while one is current.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/Mesh.h"

namespace engine {

class GlMesh {
 public:
  static constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2;

  GlMesh() = default;
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;
  GlMesh(GlMesh&& o) noexcept;
  GlMesh& operator=(GlMesh&& o) noexcept;

  /// (Re)fills the buffers from mesh. Missing normals or UVs upload as zeros.
  void Upload(const Mesh& mesh);
  /// Binds the vertex array (with its index buffer).
  void Bind() const { glBindVertexArray(vao_); }
  GLuint vao() const { return vao_; }

 private:
  void Release();
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace engine
