// project.json: the tag table, the layer names and which layers collide.
//
//   { "tags": ["Player", "Enemy"],
//     "layers": [ { "index": 6, "name": "NoCollision", "collides": false },
//                 { "index": 8, "name": "Ground" } ],
//     "ignoreCollisions": [ ["Bullet", "Bullet"] ] }
//
// A layer with "collides": false touches nothing, not even itself.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {

/// Applies the settings to Tags and LayerMask. On errors returns every problem (in file
/// fileName) and leaves the defaults in place.
Result<void, LoadErrors> ApplyProjectSettings(const nlohmann::json& doc, const std::string& fileName);

}  // namespace engine
