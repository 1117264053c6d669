// Shifts and turns a repeated object by a random amount when it is created, so that copies
// of one prop or crowd member do not stand in lockstep. Each switch enables its own offset:
//   randomPosition: position += a random point inside the unit sphere x positionValue;
//   randomRotation: Euler angles += a second, independent point x rotationValue (per axis).
// (The design this follows applied both offsets whatever the switches said; a designer
// switch that does nothing is a fault, so here they are honoured.)
#pragma once

#include "engine/core/Component.h"

namespace game {

class RandomTransform : public engine::Component {
 public:
  bool randomPosition = false;
  float positionValue = 1;  // world units, largest position offset
  bool randomRotation = false;
  float rotationValue = 180;  // degrees, largest offset per axis

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("randomPosition", &RandomTransform::randomPosition)
        .Field("positionValue", &RandomTransform::positionValue)
        .Field("randomRotation", &RandomTransform::randomRotation)
        .Field("rotationValue", &RandomTransform::rotationValue);
  }

  void Awake() override;
};

}  // namespace game
