// What makes a scene object take paint. At its start the surface notes its renderer's own
// materials with their base and emission maps, puts the shared grey materials on, and
// hooks into the object's Paintable: when painting begins it hands each paint texture the
// noted map of its slot, so that paint brings the object's own look back. When the trap it
// belongs to comes alive, ReturnOriginalMap puts the coloured materials back.
//
// Set-up runs one frame after the first frame, so that values a parent surface copies down
// (copyToChildren) are in place, and so that a Paintable that activates on its first paint
// finds the surface's callbacks registered.
#pragma once

#include <memory>
#include <vector>

#include "common/ProjectSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "paint/ColorlessType.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace packages {
class Paintable;
class PaintableTexture;
}  // namespace packages

namespace game {

class MyMaterialCloner;

using TextureAsset = std::shared_ptr<const engine::Texture>;

class PaintableSurface : public engine::Component {
 public:
  /// The paint groups whose textures the surface hands its saved maps: base and emission.
  static constexpr int kBaseMapGroup = 0, kEmissionGroup = 60;

  // --- found at creation ---
  engine::Ref<engine::MeshRenderer> renderer;
  engine::Ref<packages::Paintable> paintableMainScript;
  /// The object's paint textures of group 0 (base map) and 60 (emission map), in component
  /// order: the k-th belongs to material slot k.
  std::vector<engine::Ref<packages::PaintableTexture>> paintableBaseMapScripts, paintableEmissionScripts;
  engine::Ref<MyMaterialCloner> myMaterialCloner;

  // --- noted by the set-up, per material slot ---
  std::vector<TextureAsset> originalBaseMaps, originalEmissionMaps;  // entries may be null
  std::vector<MaterialAsset> originalMaterials;

  // --- designer ---
  /// Grey material per slot; the last entry serves every further slot.
  std::vector<ColorlessType> colorlessTypes = {ColorlessType::Default};
  /// When set, replaces colorlessTypes: every slot wears it unless customColorlessMaterials
  /// names one for that slot.
  MaterialAsset customColorlessMaterial;
  std::vector<MaterialAsset> customColorlessMaterials;  // entries may be null
  /// Pass activateOnStart and customColorlessMaterial down to the surfaces below.
  bool copyToChildren = false;
  /// Start painting as soon as the surface is set up.
  bool activateOnStart = false;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("colorlessTypes", &PaintableSurface::colorlessTypes)
        .Field("customColorlessMaterial", &PaintableSurface::customColorlessMaterial)
        .Field("customColorlessMaterials", &PaintableSurface::customColorlessMaterials)
        .Field("copyToChildren", &PaintableSurface::copyToChildren)
        .Field("activateOnStart", &PaintableSurface::activateOnStart);
  }

  /// Notes every slot's "_BaseMap" and "_EmissionMap" and the material list.
  void SaveTexture();
  /// Puts the grey (or custom) materials on every slot.
  void ReplaceTexture();
  /// Hands the paint textures the noted maps of their slots.
  void LoadTexture();
  /// Puts the noted materials back and moves the object to the coloured-surface layer.
  void ReturnOriginalMap();
  static const MaterialAsset& GetColorlessMaterial(ColorlessType type) { return ColorlessMaterial(type); }
  /// The surfaces at and below targetTransform, depth first; a surface with copyToChildren
  /// (other than an ignored self) is left out with its whole subtree.
  static std::vector<PaintableSurface*> FindChildren(engine::Transform& targetTransform, bool ignoreSelf);
  void SetParams(bool activate, MaterialAsset customMaterial);
  void OnActivating();
  void OnActivated() { LoadTexture(); }
  /// The deferred set-up, started by Start: a frame later, note, go grey, copy the grey
  /// materials if a cloner asks, hook into the Paintable and activate it if asked.
  engine::Routine InitTextureCoroutine();

  void Awake() override;
  void Start() override;

 private:
  /// The grey material of slot i by colorlessTypes or the custom materials.
  MaterialAsset ColorlessMaterialOfSlot(size_t i) const;
};

}  // namespace game
