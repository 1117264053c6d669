#include "traps/TriggerSwitcher.h"

namespace game {

void TriggerSwitcher::Fire() {
  // Copies: a switched trigger may change these lists while it runs.
  const auto on = triggersForActivation;
  const auto off = triggersForDeactivation;
  for (const auto& t : on)
    if (t) t->Activate();
  for (const auto& t : off)
    if (t) t->Deactivate();
}

}  // namespace game
