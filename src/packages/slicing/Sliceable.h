// What a sliceable object tells the slicer beyond its mesh: the look of its cut faces. An
// object without one can still be cut (its caps then take its first material); the halves
// carry a copy, so they can be cut again.
//
//   { "type": "Sliceable", "insideMaterial": "MelonInside" }
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace packages {

class Sliceable : public engine::Component {
 public:
  /// Material of the cut faces (each half's last slot); null uses the object's first material.
  std::shared_ptr<const engine::Material> insideMaterial;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("insideMaterial", &Sliceable::insideMaterial);
  }
};

}  // namespace packages
