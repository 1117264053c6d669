// The enemy set-ups of boss levels a data file must get right, checked on its loaded
// (dormant) object trees: the data validator's game-side check, registered by the app. The
// same faults, met in play, are logged once and the boss or the blast does without.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
}

namespace game {

/// Appends one problem per EnemyBigBoss without a "Model" child or a face, per boss in a
/// scene without a route (no waypointsParent, or one without any EnemyBigBossWaypoint
/// child: a template's route is set where it is placed), and per EnemyExplosion whose
/// radius cannot reach, at or below root; also one per enemy value out of range (Health
/// and a boss's life above 0; speeds, distances, AttackTime and a stop's reachTime at least 0). file is the data file's display name; each
/// problem's path names the object ("/Level/Boss").
void CheckEnemyData(engine::GameObject& root, const std::string& file, bool isScene, engine::LoadErrors& problems);

}  // namespace game
