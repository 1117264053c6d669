/*
 * Owns a vertex array and its two buffers, and fills them from a mesh. The first Upload creates
 * the GL objects and later ones refill them; the layout is recorded in the vertex array, so
 * drawing needs only Bind. A zero handle means nothing is owned, which Release and both moves rely
 * on.
 */
#include "engine/render/gl/GlMesh.h"

#include <utility>
#include <vector>

namespace engine {

GlMesh::~GlMesh() { Release(); }

GlMesh::GlMesh(GlMesh&& o) noexcept
    : vao_(std::exchange(o.vao_, 0)), vbo_(std::exchange(o.vbo_, 0)), ibo_(std::exchange(o.ibo_, 0)) {}

GlMesh& GlMesh::operator=(GlMesh&& o) noexcept {
  if (this != &o) {
    // The old GL objects go first, since overwriting their handles would leak them.
    Release();
    vao_ = std::exchange(o.vao_, 0);
    vbo_ = std::exchange(o.vbo_, 0);
    ibo_ = std::exchange(o.ibo_, 0);
  }
  return *this;
}

void GlMesh::Release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
}

void GlMesh::Upload(const Mesh& mesh) {
  // The three objects are created and released together, so testing vao_ covers them all.
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  std::vector<float> data;
  data.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3 p = mesh.positions[i];
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::zero();
    const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2::zero();
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  // The vertex array must be bound first: it records the index buffer binding and, with each
  // attribute pointer, the current array buffer.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // A vertex takes 32 bytes, with the position at byte 0, the normal at 12 and the uv at 24.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // Unbinding keeps later index buffer binds from altering this vertex array.
  glBindVertexArray(0);
}

}  // namespace engine
