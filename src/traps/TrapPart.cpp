/*
 * Links a piece of a trap to its activator: hits go up to the activator, and when the trap comes
 * alive the activator calls back down into ActivateTrigger.
 */
#include "traps/TrapPart.h"

#include "common/WaypointTrigger.h"
#include "engine/core/GameObject.h"
#include "paint/PaintableSurface.h"
#include "traps/TrapsActivator.h"

namespace game {

// The surface and the trigger are looked up once, on the part's own object; either may be absent,
// so ActivateTrigger tests both.
void TrapPart::Init(TrapsActivator* activator) {
  trapActivator = activator;
  paintableSurface = GetComponent<PaintableSurface>();
  trigger = GetComponent<WaypointTrigger>();
}

void TrapPart::GetHit() {
  if (TrapsActivator* a = trapActivator.get()) a->PlusHit();
}

void TrapPart::GetHit(int hits) {
  if (TrapsActivator* a = trapActivator.get()) a->PlusHit(hits);
}

void TrapPart::ActivateTrigger() {
  if (PaintableSurface* surface = paintableSurface.get()) surface->ReturnOriginalMap();
  if (WaypointTrigger* t = trigger.get()) t->Activate();
}

}  // namespace game
