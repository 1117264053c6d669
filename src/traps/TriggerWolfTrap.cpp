/*
 * Snaps the trap shut, restores its colours and starts its timed removal.
 */
#include "traps/TriggerWolfTrap.h"

#include "paint/PaintableSurface.h"

namespace game {

void TriggerWolfTrap::Awake() {
  // Replaced before the base Awake runs, so the base already finds the object's own Animator.
  animator = GetComponent<engine::Animator>();
  TrapCharacter::Awake();
  if (!surface) WarnMissing("no surface", "it keeps its grey look when it snaps");
}

void TriggerWolfTrap::Execute() {
  SetAttackTrigger();
  if (PaintableSurface* s = surface.get()) s->ReturnOriginalMap();
  SwitchEffectOff();
  StartRemoval();
}

}  // namespace game
