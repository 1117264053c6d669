// The body and collider values a data file must keep in range, checked on its loaded
// (dormant) object trees by the data validator (registered by the app).
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {

class GameObject;

/// Appends one problem per out-of-range value at or below root: a Rigidbody's mass (above
/// 0), drag and angularDrag (at least 0); a SphereCollider's or CapsuleCollider's radius
/// (above 0), a capsule's height and a BoxCollider's size (at least 0). file is the data
/// file's display name; each problem's path names the object ("/Level/Barrel").
void CheckPhysicsData(GameObject& root, const std::string& file, LoadErrors& problems);

}  // namespace engine
