// The root of a trap: a group of objects that comes alive once it has been hit often
// enough. It counts the hits its parts report; on activation it plays its clip, turns its
// parts back to their colours and starts their triggers (once), and switches on the
// waypoint triggers on its own object that do the trap's work (every activation). A
// quarter second after each activation its PaintableTrap, if any, stops taking paint.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

namespace game {

class TrapPart;

class TrapsActivator : public engine::Component {
 public:
  int32_t hitsToActivate = 0;      // single hits that activate; 0 or 1: the first one
  float activationTime = 0;        // seconds between the activation and its effects
  bool onlyOneActivation = false;  // every activation after the first is ignored
  bool alreadyActivated = false;
  int32_t hits = 0;  // counted since the last activation
  std::vector<engine::Ref<TrapPart>> trapParts;  // found below at creation, depth first
  bool alreadyColored = false;  // the parts have their colours back

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("hitsToActivate", &TrapsActivator::hitsToActivate)
        .Field("activationTime", &TrapsActivator::activationTime)
        .Field("onlyOneActivation", &TrapsActivator::onlyOneActivation);
  }

  /// Counts one hit; reaching hitsToActivate activates.
  void PlusHit();
  /// A hit worth `hits` (a paint blast gives 100): activates when 2 × hits reaches
  /// hitsToActivate, without touching the counter.
  void PlusHit(int hits);
  /// Seconds after an activation at which the trap's PaintableTrap (if any) stops taking paint.
  static constexpr float kPaintStopDelay = 0.25f;

  /// Starts an activation (ignored once spent with onlyOneActivation) and resets the counter.
  void Activate();
  /// The trap parts at and below node, depth first; a nested activator's subtree (other
  /// than an ignored own one) is left to it.
  static std::vector<TrapPart*> FindTrapParts(engine::Transform& node, bool ignoreTrapActivator);

  void Awake() override;

 private:
  engine::Routine TrapActivate();
  /// After time s, switches off the PaintableTrap of this object, with its linked traps.
  engine::Routine PaintableSurfaceDeactivate(float time);
};

}  // namespace game
