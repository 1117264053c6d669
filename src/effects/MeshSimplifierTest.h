// A test script for level designers: set activate and on the next frame the mesh of the
// MeshRenderer on this object is replaced by a simplified copy keeping about quality of its
// triangles. Only this renderer changes; other objects sharing the old mesh keep it. Setting
// activate again simplifies the simplified mesh further.
#pragma once

#include "engine/core/Component.h"

namespace game {

class MeshSimplifierTest : public engine::Component {
 public:
  bool activate = false;  // request a simplification on the next frame
  float quality = 0.5f;   // 0 to 1: share of the triangles to keep

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("activate", &MeshSimplifierTest::activate).Field("quality", &MeshSimplifierTest::quality);
  }

  void Update() override;
};

}  // namespace game
