/*
 * Copies shared materials slot by slot in CloneMaterials, which must run before Activate: until
 * then the set is empty and Activate changes nothing.
 */
#include "paint/MyMaterialCloner.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void MyMaterialCloner::Awake() { renderer = GetComponent<engine::MeshRenderer>(); }

void MyMaterialCloner::CloneMaterials() {
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  const auto& current = r->sharedMaterials();
  // Null fills the slots that are not copied, and Activate hands those nulls to SetMaterial too.
  materials.assign(current.size(), nullptr);
  for (int32_t n : MaterialNumbers)
    if (n >= 0 && n < static_cast<int32_t>(current.size()) && current[n])
      materials[n] = std::make_shared<engine::Material>(*current[n]);
}

void MyMaterialCloner::Activate() {
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  for (size_t slot = 0; slot < materials.size(); ++slot) r->SetMaterial(static_cast<int>(slot), materials[slot]);
}

}  // namespace game
