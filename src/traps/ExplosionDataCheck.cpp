/*
 * Walks an object tree depth first, parent before children, and asks each blast component and
 * Breakable it finds for its Problem text. Every non-empty answer becomes one entry in the
 * caller's LoadErrors, labelled with the file, the object's path and the component type. A problem
 * does not end the walk, so one pass gathers the faults of the whole tree.
 */
#include "traps/ExplosionDataCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "traps/Breakable.h"
#include "traps/CollideExplosion.h"
#include "traps/Explosion.h"
#include "traps/ExplosionTrigger.h"
#include "traps/TriggerExplosion.h"

namespace game {
namespace {

template <class T>
void CheckOne(engine::GameObject& o, const char* type, const std::string& file, const std::string& path,
              engine::LoadErrors& problems) {
  if (auto* c = o.GetComponent<T>())
    if (std::string p = c->Problem(); !p.empty()) problems.Add({file, path, std::string(type) + ": " + p});
}

void Walk(engine::GameObject& o, const std::string& parentPath, bool isRoot, const std::string& file,
          engine::LoadErrors& problems) {
  // The root gets an empty parent path, so a root "Barrel" with a child "Lid" yields "/Barrel" and
  // "/Barrel/Lid".
  const std::string path = parentPath + "/" + o.name;
  CheckOne<Explosion>(o, "Explosion", file, path, problems);
  CheckOne<ExplosionTrigger>(o, "ExplosionTrigger", file, path, problems);
  CheckOne<CollideExplosion>(o, "CollideExplosion", file, path, problems);
  CheckOne<TriggerExplosion>(o, "TriggerExplosion", file, path, problems);
  // Handled apart from CheckOne because this Problem takes an argument: the layout check is off
  // for the root and on for everything below it.
  if (auto* b = o.GetComponent<Breakable>())
    if (std::string p = b->Problem(/*checkLayout=*/!isRoot); !p.empty()) problems.Add({file, path, "Breakable: " + p});
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), path, false, file, problems);
}

}  // namespace

void CheckExplosionData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems) {
  Walk(root, "", true, file, problems);
}

}  // namespace game
