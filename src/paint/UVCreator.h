// Gives its object's mesh a generated set of texture coordinates at creation: vertex i
// gets (i mod 10, i / 10). The renderer's mesh is replaced by the object's own copy.
#pragma once

#include "engine/core/Component.h"

namespace game {

class UVCreator : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace game
