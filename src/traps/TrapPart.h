// A hittable piece of a trap. Bullets, breakables and paint blasts report their hits here;
// the part passes them to the nearest TrapsActivator at or above it. When the trap comes
// alive the part takes back its colours and starts its own trigger.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PaintableSurface;
class TrapsActivator;
class WaypointTrigger;

class TrapPart : public engine::Component {
 public:
  engine::Ref<PaintableSurface> paintableSurface;  // of the same object, or none
  engine::Ref<TrapsActivator> trapActivator;       // none while no activator owns the part
  engine::Ref<WaypointTrigger> trigger;            // the object's first trigger, or none

  /// Set by the owning activator at its creation.
  void Init(TrapsActivator* activator);
  /// One hit, counted by the activator (nothing without one).
  void GetHit();
  /// A hit worth `hits` (a paint blast gives 100), as TrapsActivator::PlusHit(int).
  void GetHit(int hits);
  /// Colours back (the surface's own materials), then the part's trigger.
  void ActivateTrigger();
};

}  // namespace game
