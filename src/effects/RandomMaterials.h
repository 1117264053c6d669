// Gives repeated props some variety: on its first frame the renderer on its own object
// takes one material of randomMaterials, drawn uniformly from the world's random source,
// as its shared material (slot 0). An empty list changes nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

namespace game {

class RandomMaterials : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::Material>> randomMaterials;  // the candidates

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("randomMaterials", &RandomMaterials::randomMaterials);
  }

  void Start() override;
};

}  // namespace game
