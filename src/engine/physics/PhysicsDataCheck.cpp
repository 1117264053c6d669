/*
 * Walks the object tree under root and hands each body's and collider's values to a FieldRanges
 * chain, which is given the shared problem list, the file and the object's path. It reads the
 * components without changing them.
 */
#include "engine/physics/PhysicsDataCheck.h"

#include "engine/core/GameObject.h"
#include "engine/data/FieldRanges.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void CheckPhysicsData(GameObject& root, const std::string& file, LoadErrors& problems) {
  ForEachObjectPath(root, [&](GameObject& o, const std::string& path) {
    // A body without mass, or with negative drag, gains speed from nothing in the solver.
    if (auto* body = o.GetComponent<Rigidbody>())
      FieldRanges(problems, file, path, "Rigidbody")
          .Above("mass", body->mass(), 0)
          .AtLeast("drag", body->drag(), 0)
          .AtLeast("angularDrag", body->angularDrag(), 0);
    // A component the object lacks comes back null and its checks are skipped.
    if (auto* sphere = o.GetComponent<SphereCollider>())
      FieldRanges(problems, file, path, "SphereCollider").Above("radius", sphere->radius(), 0);
    if (auto* capsule = o.GetComponent<CapsuleCollider>())
      FieldRanges(problems, file, path, "CapsuleCollider")
          .Above("radius", capsule->radius(), 0)
          .AtLeast("height", capsule->height(), 0);
    // Zero passes here, as it does for a capsule's height, while a radius must be strictly
    // positive.
    if (auto* box = o.GetComponent<BoxCollider>()) FieldRanges(problems, file, path, "BoxCollider").AtLeast("size", box->size(), 0);
  });
}

}  // namespace engine
