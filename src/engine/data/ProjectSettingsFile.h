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
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// Applies the settings to Tags and LayerMask. On errors (reported as "file: /path: what")
/// returns false and leaves the defaults in place.
bool ApplyProjectSettings(const nlohmann::json& doc, const std::string& fileName, std::vector<std::string>& errors);

}  // namespace engine
