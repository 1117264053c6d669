// A chain fuse: on its object's first frame it sets off the "explosively" objects within
// _triggerRadius (plays their default clip) _explosionDelay seconds later. Acts once.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class ExplosionTrigger : public engine::Component {
 public:
  float _triggerRadius = 5;     // m, > 0
  float _explosionDelay = 0.1f;  // seconds

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("_triggerRadius", &ExplosionTrigger::_triggerRadius).Field("_explosionDelay", &ExplosionTrigger::_explosionDelay);
  }

  /// Empty when the fields can work, else what is wrong (for the log and the data check).
  std::string Problem() const;

  void Start() override;
};

}  // namespace game
