/*
 * Strikes at once with animation and colours, then leaves the blast to a routine that waits beside
 * the removal countdown.
 */
#include "traps/TriggerTrapGiant.h"

#include "engine/core/Transform.h"
#include "paint/PaintableSurface.h"

namespace game {

void TriggerTrapGiant::Awake() {
  TrapCharacter::Awake();
  // Missing parts only warn here; Execute and Blast test for them again and go on without them.
  if (surfaces.empty()) WarnMissing("no surfaces", "it keeps its grey look when it strikes");
  if (!explosion) WarnMissing("no explosion", "it strikes without a blast");
}

void TriggerTrapGiant::Execute() {
  SetAttackTrigger();
  for (const auto& s : surfaces)
    if (s) s->ReturnOriginalMap();
  SwitchEffectOff();
  StartRoutine(Blast());
  StartRemoval();
}

engine::Routine TriggerTrapGiant::Blast() {
  co_await engine::WaitForSeconds(kBlastDelay);
  if (engine::GameObject* blast = explosion.get()) {
    blast->transform().SetLocalPosition({});
    blast->SetActive(true);
  }
}

}  // namespace game
