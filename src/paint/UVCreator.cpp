/*
 * Writes generated texture coordinates into a private copy of the mesh, so that other users of the
 * same mesh keep theirs; vertex 23, for example, gets (3, 2.3).
 */
#include "paint/UVCreator.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void UVCreator::Awake() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) return;
  auto own = std::make_shared<engine::Mesh>(*renderer->mesh);
  // Brings the list to one entry per vertex, whether the source mesh had coordinates or not.
  own->uvs.resize(own->positions.size());
  for (size_t i = 0; i < own->uvs.size(); ++i)
    own->uvs[i] = {static_cast<float>(i % 10), static_cast<float>(i) / 10.0f};
  renderer->mesh = std::move(own);
}

}  // namespace game
