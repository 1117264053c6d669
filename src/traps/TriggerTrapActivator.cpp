/*
 * Activates each trap that is set, looping over a copy in case an activation changes the list.
 */
#include "traps/TriggerTrapActivator.h"

#include "traps/TrapsActivator.h"

namespace game {

void TriggerTrapActivator::Fire() {
  const auto traps = trapActivators;
  for (const auto& t : traps)
    if (t) t->Activate();
}

}  // namespace game
