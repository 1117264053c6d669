// Draws a mesh with one material per slot (submesh) at its object's transform.
//
//   "components": [ { "type": "MeshRenderer", "mesh": "box", "materials": ["Grey"] } ]
//
// materials[i] draws submesh i; slots without a material are not drawn, extra materials
// are unused. material(i) gives this renderer's own copy of slot i, made on first use, so
// changing it affects this object only (and takes it out of its material's batch):
//
//   GetComponent<MeshRenderer>()->material().SetColor(Material::BaseColor, Color::red());
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class RenderScene;

class MeshRenderer : public Component {
 public:
  /// Built-in names: "box", "sphere", "capsule", "cylinder", "plane".
  std::shared_ptr<const Mesh> mesh;
  /// Shared materials, one per slot. Prefer SetMaterial: writing here directly keeps any
  /// instance already made for that slot.
  std::vector<std::shared_ptr<const Material>> materials;
  /// Whether this renderer casts shadows from the main light (when that light has shadows
  /// on). Off for what should not darken the world: flashes, glows, see-through markers.
  bool castShadows = true;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("castShadows", &MeshRenderer::castShadows);
  }

  ~MeshRenderer() override;

  /// The shared material of slot, nullptr when none.
  const std::shared_ptr<const Material>& sharedMaterial(int slot = 0) const;
  const std::vector<std::shared_ptr<const Material>>& sharedMaterials() const { return materials; }
  /// Sets the shared material of slot (slots grow as needed) and drops that slot's instance.
  void SetMaterial(int slot, std::shared_ptr<const Material> material);
  /// This renderer's instance of slot: a copy of the shared material made on first call (a
  /// white lit material when the slot has none). Valid while the renderer lives and the
  /// slot is not replaced by SetMaterial. A negative slot is treated as 0.
  Material& material(int slot = 0);
  /// True when slot has an instance.
  bool hasInstance(int slot) const;
  /// What slot is drawn with: the instance if any, else the shared material (nullptr: none).
  const Material* drawnMaterial(int slot) const;

  /// Enabled renderers on active objects of the current world (RenderScene::renderers()).
  /// Valid until a renderer is enabled, disabled or destroyed, or another world is made current.
  static const std::vector<MeshRenderer*>& enabledRenderers();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderScene;

  std::vector<std::unique_ptr<Material>> instances_;  // by slot; null where none was made
  RenderScene* scene_ = nullptr;  // non-owning: the scene this is listed in while enabled
  int listIndex_ = -1;            // place in scene_->renderers()
};

}  // namespace engine
