/*
 * Thins a private copy of a mesh slot by slot with meshoptimizer. Initialize stores the copy and
 * decides whether it may be worked on, SimplifyMesh rewrites its indices and then drops the
 * vertices they no longer name, and ToMesh hands out a copy with fresh bounds. The steps share
 * mesh_, so a second SimplifyMesh starts from the first one's result.
 */
#include "packages/simplifier/MeshSimplifier.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"

namespace packages {

namespace {
// meshoptimizer reads positions as three packed floats.
static_assert(sizeof(engine::Vector3) == 3 * sizeof(float));

// How far the surface may move, relative to the mesh's extent. The quality fraction decides
// how far a mesh is reduced until then; beyond it meshoptimizer flattens a sphere to a disc
// rather than miss the budget, which no caller wants.
constexpr float kTargetError = 0.1f;

// An empty index list passes, which is why Initialize tests the triangle count separately.
bool IndicesInRange(const engine::Mesh& mesh) {
  const auto vertexCount = static_cast<uint32_t>(mesh.positions.size());
  return std::all_of(mesh.indices.begin(), mesh.indices.end(), [&](uint32_t i) { return i < vertexCount; });
}
}  // namespace

void MeshSimplifier::Initialize(const engine::Mesh& mesh) {
  // Copied before the checks, so ToMesh still returns the given mesh when it is unusable. Clearing
  // usable_ keeps an earlier mesh's verdict from carrying over.
  mesh_ = mesh;
  usable_ = false;
  if (mesh.triangleCount() == 0) {
    engine::Log::Warning(engine::LogCategory::Render, "MeshSimplifier: the mesh has no triangles; nothing to simplify");
    return;
  }
  if (!IndicesInRange(mesh) || mesh.indices.size() % 3 != 0) {
    engine::Log::Error(engine::LogCategory::Render,
                       "MeshSimplifier: the mesh's indices do not form triangles of its vertices; left as it is");
    return;
  }
  usable_ = true;
}

void MeshSimplifier::SimplifyMesh(float quality) {
  if (!(quality >= 0 && quality <= 1)) {  // NaN fails both
    engine::Log::Error(engine::LogCategory::Render, "MeshSimplifier: quality ", quality,
                       " is outside 0 to 1; the mesh is left as it is");
    return;
  }
  if (!usable_ || quality == 1) return;

  std::vector<uint32_t> indices;
  std::vector<engine::SubMesh> submeshes;
  std::vector<uint32_t> slotIndices;
  for (int slot = 0; slot < mesh_.subMeshCount(); ++slot) {
    const engine::SubMesh run = mesh_.subMesh(slot);
    // Rounded down in whole triangles, then turned back into indices: a 300-index slot at quality
    // 0.25 has 100 triangles, keeps 25 and so targets 75 indices.
    const size_t target = static_cast<size_t>(std::floor(quality * static_cast<float>(run.indexCount / 3))) * 3;
    // meshoptimizer needs room for the full source count in its output, whatever the target.
    slotIndices.resize(run.indexCount);
    const size_t kept = run.indexCount == 0
                            ? 0
                            : meshopt_simplify(slotIndices.data(), mesh_.indices.data() + run.indexStart, run.indexCount,
                                               &mesh_.positions[0].x, mesh_.positions.size(), sizeof(engine::Vector3),
                                               target, kTargetError, 0, nullptr);
    // The start must be read before the insert below, while the size of indices is still where
    // this slot begins.
    submeshes.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(kept)});
    indices.insert(indices.end(), slotIndices.begin(), slotIndices.begin() + static_cast<std::ptrdiff_t>(kept));
  }
  mesh_.indices = std::move(indices);
  if (!mesh_.submeshes.empty()) mesh_.submeshes = std::move(submeshes);
  // Until this runs, the new indices still point into the full old vertex list.
  CompactVertices();
}

// Numbers vertices in the order the index list first uses them: indices 7, 2, 7 become 0, 1, 0.
// Index count and order don't change, so the submesh ranges stay valid.
void MeshSimplifier::CompactVertices() {
  constexpr uint32_t kUnused = ~0u;
  std::vector<uint32_t> remap(mesh_.positions.size(), kUnused);
  engine::Mesh compact;
  compact.submeshes = mesh_.submeshes;
  // Normals and UVs are carried over only when there is one per position; otherwise the result has
  // none.
  const bool hasNormals = mesh_.normals.size() == mesh_.positions.size();
  const bool hasUvs = mesh_.uvs.size() == mesh_.positions.size();
  compact.indices.reserve(mesh_.indices.size());
  for (uint32_t old : mesh_.indices) {
    if (remap[old] == kUnused) {
      remap[old] = static_cast<uint32_t>(compact.positions.size());
      compact.positions.push_back(mesh_.positions[old]);
      if (hasNormals) compact.normals.push_back(mesh_.normals[old]);
      if (hasUvs) compact.uvs.push_back(mesh_.uvs[old]);
    }
    compact.indices.push_back(remap[old]);
  }
  mesh_ = std::move(compact);
}

std::shared_ptr<engine::Mesh> MeshSimplifier::ToMesh() const {
  auto mesh = std::make_shared<engine::Mesh>(mesh_);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace packages
