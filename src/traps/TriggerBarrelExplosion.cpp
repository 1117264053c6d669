#include "traps/TriggerBarrelExplosion.h"

namespace game {

// The end of the count leaves the barrel alone: its own fuse decides when it blows up.
void TriggerBarrelExplosion::Fire() {}

}  // namespace game
