// The soldier trap's projectile: it removes its object once its life is over. What it does
// to what it meets is left to the components beside it (a TrapKill, for instance).
#pragma once

#include "engine/core/Component.h"

namespace game {

class TrapBullet : public engine::Component {
 public:
  float lifeTime = 3;  // seconds left before the object is removed

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("lifeTime", &TrapBullet::lifeTime);
  }

  void Update() override;
};

}  // namespace game
