// What a scene as a whole must get right for the game to play it (or end with a clear
// error) rather than wait for ever: the data validator's game-side check of scenes,
// registered by the app.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
}

namespace game {

/// Appends one problem per fault among roots (one scene's loaded, dormant trees):
/// - a second game manager, game level, project settings, prefab manager or audio manager
///   (the game reaches each through its one instance);
/// - a game manager's timeSpeed outside 0-100;
/// - a game manager's level list that is empty, or an entry whose scene name is empty or
///   for which sceneExists is false;
/// - a waypoint whose wait, or custom speed or time, is not a finite number in range;
/// - a game level without its LevelCore, with a LevelCore child named almost like a group
///   the level reads (a misspelt "WayPoints"), or with fewer than two waypoints.
/// file is the scene's display name ("scenes/X.json").
void CheckSceneData(const std::vector<engine::GameObject*>& roots, const std::string& file,
                    const std::function<bool(const std::string&)>& sceneExists, engine::LoadErrors& problems);

}  // namespace game
