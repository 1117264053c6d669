// Passes paint on to paintables that have no colliders of their own. Hit emitters find
// paintables through colliders; a collider with no Paintable on its object or above it, but
// a PaintRelay there, gives the relay's targets instead. A ragdoll's limbs carry the colliders
// a bullet strikes, while the visible body pieces that follow them are separate objects:
//
//   { "type": "PaintRelay", "targets": ["Models/BodyRed/Torso", "Models/BodyBlue/Torso"] }
//
// A target takes paint only while its object is active in the hierarchy and its Paintable is
// enabled (so a switched-off body model costs nothing and a disabled one stays as it is).
// The relay paints nothing itself and needs no renderer.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace packages {

class Paintable;

class PaintRelay : public engine::Component {
 public:
  /// Objects carrying the Paintables that take this relay's paint (missing ones are skipped).
  std::vector<engine::Ref<engine::GameObject>> targets;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("targets", &PaintRelay::targets);
  }

  /// Appends to out the Paintables of the targets that take paint now, skipping those out
  /// already holds. The pointers are valid within the calling frame step.
  void CollectTargets(std::vector<Paintable*>& out) const;
};

}  // namespace packages
