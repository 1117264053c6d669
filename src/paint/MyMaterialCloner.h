// Gives a paintable surface private copies of the grey materials it wears, so that paint
// goes into this object's materials and not into the grey ones every surface shares. The
// copies are made once the grey materials are on and put on the renderer when painting
// begins.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class MyMaterialCloner : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> renderer;  // of the same object, found at creation
  /// The material slots to copy; every slot that is to stay visible must be listed.
  std::vector<int32_t> MaterialNumbers = {0, 1};
  /// The copied set, one entry per slot of the renderer; unlisted slots stay empty.
  std::vector<std::shared_ptr<const engine::Material>> materials;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("MaterialNumbers", &MyMaterialCloner::MaterialNumbers);
  }

  /// Copies the renderer's current materials of the listed slots (slots the renderer does
  /// not have are skipped).
  void CloneMaterials();
  /// Puts the copied set on the renderer.
  void Activate();

  void Awake() override;
};

}  // namespace game
