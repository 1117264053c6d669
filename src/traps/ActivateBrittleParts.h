// A fracturable object set loose by a flyer: when a collider whose object is tagged
// "Airplane" enters its trigger volume, the FractureBody on its own object breaks apart.
// Without a FractureBody it does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace packages {
class FractureBody;
}

namespace game {

class ActivateBrittleParts : public engine::Component {
 public:
  engine::Ref<packages::FractureBody> fractureBody;  // of its own object, found at creation

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
