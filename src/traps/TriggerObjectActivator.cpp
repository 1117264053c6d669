/*
 * Applies both lists in turn and skips empty references; an object named in both ends up switched
 * off.
 */
#include "traps/TriggerObjectActivator.h"

namespace game {

void TriggerObjectActivator::SetActiveToTargets() {
  for (const auto& o : objectsForActivation)
    if (o) o->SetActive(true);
  for (const auto& o : objectsForDeactivation)
    if (o) o->SetActive(false);
}

}  // namespace game
