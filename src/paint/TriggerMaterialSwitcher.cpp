/*
 * Puts grey materials on a renderer at Start and restores the noted ones on the first Activate.
 * Start has to run first, because Execute gives back only what Start stored.
 */
#include "paint/TriggerMaterialSwitcher.h"

#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void TriggerMaterialSwitcher::Start() {
  renderer = GetComponent<engine::MeshRenderer>();
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  originalMaterials = r->sharedMaterials();
  for (size_t i = 0; i < originalMaterials.size(); ++i) {
    MaterialAsset grey;
    if (i < customColorlessMaterials.size() && customColorlessMaterials[i])
      grey = customColorlessMaterials[i];
    else
      grey = ColorlessMaterial(i < colorlessTypes.size() ? colorlessTypes[i] : ColorlessType::Default);
    r->SetMaterial(static_cast<int>(i), grey);
  }
}

void TriggerMaterialSwitcher::Activate() {
  if (alreadyActivated) return;
  alreadyActivated = true;
  Execute();
}

// An object without a renderer has nothing to restore, yet it still moves to the coloured-surface
// layer.
void TriggerMaterialSwitcher::Execute() {
  if (engine::MeshRenderer* r = renderer.get())
    for (size_t i = 0; i < originalMaterials.size(); ++i) r->SetMaterial(static_cast<int>(i), originalMaterials[i]);
  gameObject().SetLayer(TagManager::LayerColoredSurface);
}

}  // namespace game
