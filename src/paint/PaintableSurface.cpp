/*
 * Greys out a renderer and later lets paint, or a plain material swap, bring its own look back.
 * Awake gathers the components, Start hands settings down and launches InitTextureCoroutine, and
 * that routine saves, replaces, clones and subscribes in a fixed order. From then on the
 * Paintable's events drive the work: activating switches the cloner on, activated runs
 * LoadTexture. The saved vectors are the shared state; LoadTexture and ReturnOriginalMap read
 * them, so neither has anything to give before SaveTexture has run.
 */
#include "paint/PaintableSurface.h"

#include <algorithm>
#include <string>

#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "paint/CopyTargets.h"
#include "paint/MyMaterialCloner.h"

namespace game {

using engine::Log;
using engine::LogCategory;

void PaintableSurface::Awake() {
  renderer = GetComponent<engine::MeshRenderer>();
  myMaterialCloner = GetComponent<MyMaterialCloner>();
  const std::string& name = gameObject().name;
  if (!renderer) {
    Log::Info(LogCategory::Game, name, " has no renderer.");
    // Leaving here keeps paintableMainScript empty, so Start launches no set-up for this object,
    // though it still copies settings to its children.
    return;
  }
  paintableMainScript = GetComponent<packages::Paintable>();
  if (!paintableMainScript) Log::Info(LogCategory::Game, name, " has no paintable component.");
  std::vector<packages::PaintableTexture*> textures;
  gameObject().GetComponents(textures);
  for (packages::PaintableTexture* t : textures) {
    if (t->group == kBaseMapGroup)
      paintableBaseMapScripts.emplace_back(t);
    else if (t->group == kEmissionGroup)
      paintableEmissionScripts.emplace_back(t);
    else
      Log::Info(LogCategory::Game, name, " paint texture of group ", t->group,
                " is neither the base map's (0) nor the emission's (60); it gets no source texture.");
  }
  if (paintableMainScript && !GetComponent<engine::Collider>())
    Log::Info(LogCategory::Game, name, " paintable surface has no collider.");
}

void PaintableSurface::Start() {
  if (copyToChildren)
    for (PaintableSurface* child : FindChildren(transform(), /*ignoreSelf=*/true)) {
      // Both values are overwritten, even when this surface's custom material is null, which sends
      // the child back to its colorlessTypes.
      child->activateOnStart = activateOnStart;
      child->customColorlessMaterial = customColorlessMaterial;
    }
  if (renderer && paintableMainScript) StartRoutine(InitTextureCoroutine());
}

std::vector<PaintableSurface*> PaintableSurface::FindChildren(engine::Transform& node, bool ignoreSelf) {
  return FindCopyTargets<PaintableSurface>(node, ignoreSelf);
}

engine::Routine PaintableSurface::InitTextureCoroutine() {
  co_await engine::NextFrame();
  SaveTexture();
  ReplaceTexture();
  // Cloning comes after ReplaceTexture, so the renderer already wears the grey materials when the
  // cloner runs.
  if (MyMaterialCloner* cloner = myMaterialCloner.get()) cloner->CloneMaterials();
  packages::Paintable* paintable = paintableMainScript.get();
  if (!paintable) co_return;
  // Listening starts before Activate below, so an event raised inside that call still reaches both
  // handlers.
  paintable->activating.AddListener(this, &PaintableSurface::OnActivating);
  paintable->activated.AddListener(this, &PaintableSurface::OnActivated);
  if (activateOnStart || ProjectSettings::ActivatePaintableFromStart()) paintable->Activate();
}

void PaintableSurface::SaveTexture() {
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  for (const MaterialAsset& m : r->sharedMaterials()) {
    // A slot without a material still pushes a null, which keeps index k meaning slot k in both
    // lists.
    originalBaseMaps.push_back(m ? m->GetTexture(engine::Material::BaseMap) : nullptr);
    originalEmissionMaps.push_back(m ? m->GetTexture(engine::Material::EmissionMap) : nullptr);
  }
  // Taken before ReplaceTexture runs; afterwards the list would hold the grey materials, and
  // ReturnOriginalMap would put those back.
  originalMaterials = r->sharedMaterials();
}

MaterialAsset PaintableSurface::ColorlessMaterialOfSlot(size_t i) const {
  if (!customColorlessMaterial) {
    if (colorlessTypes.empty()) return ColorlessMaterial(ColorlessType::Default);
    // The empty list is handled above because size() - 1 would wrap around. With two types, slot 0
    // takes entry 0 and slots 1, 2 and 3 all take entry 1.
    return ColorlessMaterial(colorlessTypes[std::min(i, colorlessTypes.size() - 1)]);
  }
  if (i < customColorlessMaterials.size() && customColorlessMaterials[i]) return customColorlessMaterials[i];
  return customColorlessMaterial;
}

void PaintableSurface::ReplaceTexture() {
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  const size_t slots = r->sharedMaterials().size();
  for (size_t i = 0; i < slots; ++i) r->SetMaterial(static_cast<int>(i), ColorlessMaterialOfSlot(i));
}

void PaintableSurface::LoadTexture() {
  // With three base map textures and two saved slots, the third texture gets a null source instead
  // of a read past the list.
  for (size_t k = 0; k < paintableBaseMapScripts.size(); ++k)
    if (packages::PaintableTexture* t = paintableBaseMapScripts[k].get())
      t->sourceTexture = k < originalBaseMaps.size() ? originalBaseMaps[k] : nullptr;
  for (size_t k = 0; k < paintableEmissionScripts.size(); ++k)
    if (packages::PaintableTexture* t = paintableEmissionScripts[k].get())
      t->sourceTexture = k < originalEmissionMaps.size() ? originalEmissionMaps[k] : nullptr;
}

void PaintableSurface::OnActivating() {
  if (MyMaterialCloner* cloner = myMaterialCloner.get()) cloner->Activate();
  Log::Info(LogCategory::Game, gameObject().name, " paintable surface is activating.");
}

void PaintableSurface::ReturnOriginalMap() {
  engine::MeshRenderer* r = renderer.get();
  if (!r) return;
  for (size_t i = 0; i < originalMaterials.size(); ++i) r->SetMaterial(static_cast<int>(i), originalMaterials[i]);
  gameObject().SetLayer(TagManager::LayerColoredSurface);
}

void PaintableSurface::SetParams(bool activate, MaterialAsset customMaterial) {
  activateOnStart = activate;
  customColorlessMaterial = std::move(customMaterial);
}

}  // namespace game
