// The trap set-ups a data file must get right, checked on its loaded (dormant) object trees:
// the data validator's game-side check, registered by the app. The same faults, met in play,
// are logged once and the part of the trap they concern does nothing.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
}

namespace game {

/// Appends one problem per broken TrapsActivator (no parts, negative threshold), trap
/// character (soldier without a usable bullet or muzzle, giant without its blast),
/// Explosion, ExplosionTrigger, CollideExplosion, TriggerExplosion, Breakable, MinigunTower
/// (no tower, muzzle or usable bullet) or MinigunTowerController (no target, no tower) at or
/// below root, and one per trap time, count or reach out of its range (negative times and
/// counts, reaches of 0 or less, more than 100 bullets a shot, accuracy outside 0-1). file is the data file's display name;
/// each problem's path names the object ("/Level/Barrel"). A Breakable on root itself is
/// not asked for its broken version, nor a tower controller on root for its target: a
/// template's root gets both where it is placed.
/// More bullets in one shot than any gun or trap fires; a huge count would spawn for ever.
inline constexpr int kMaxBulletsPerShot = 100;

void CheckTrapData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems);

}  // namespace game
