/*
 * Reports the scripted outcome to the linked level; without a level nothing happens.
 */
#include "traps/TriggerLevelEvent.h"

namespace game {

void TriggerLevelEvent::Fire() {
  GameLevelBase* level = gameLevel.get();
  if (!level) return;
  if (WinEvent) level->Win();
  if (LooseEvent) level->Loose();
}

}  // namespace game
