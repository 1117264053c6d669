/*
 * Turns a bullet's impact into a paint explosion and a splash. CreatePaintExplosion picks the
 * method of the trigger's kind, which looks up its template and hands it to Spawn. Spawn works out
 * the sizes, asks SpawnProblem whether the template and lifetime can be used, and only then
 * copies, places and initialises the explosion. The values it works with may have been written by
 * a trigger higher up, whose Awake passes its own down the tree.
 */
#include "paint/PaintTrigger.h"

#include <cmath>
#include <sstream>

#include "common/PrefabManager.h"
#include "common/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "paint/CopyTargets.h"
#include "paint/PaintExplosionBase.h"

namespace game {

// A trigger takes values only from the nearest copying trigger above it, because the search leaves
// out nested copying triggers with their subtrees. The outcome therefore does not depend on which
// Awake runs first.
void PaintTrigger::Awake() {
  if (!copyToChildren) return;
  for (PaintTrigger* child : FindChildren(transform(), /*ignoreSelf=*/true)) {
    child->SetParams(explosionType, customPaintStats, paintStartRadius, paintFinalRadius, paintLifetime);
    children.emplace_back(child);
  }
}

std::vector<PaintTrigger*> PaintTrigger::FindChildren(engine::Transform& node, bool ignoreSelf) {
  return FindCopyTargets<PaintTrigger>(node, ignoreSelf);
}

// copyToChildren is not among the values, so a trigger that receives them does not begin to pass
// them on.
void PaintTrigger::SetParams(PaintExplosionType type, bool custom, float startRadius, float finalRadius,
                             float lifetime) {
  explosionType = type;
  customPaintStats = custom;
  paintStartRadius = startRadius;
  paintFinalRadius = finalRadius;
  paintLifetime = lifetime;
}

// With its own values of 0.2 m, 0.5 m and 0.15 s and a modifier of 2, the result is 0.4 m, 1 m and
// still 0.15 s.
PaintTrigger::Sizes PaintTrigger::SizesFor(float radiusModifier) const {
  // The lifetime is never scaled: only the radii follow the bullet.
  if (customPaintStats) return {paintStartRadius * radiusModifier, paintFinalRadius * radiusModifier, paintLifetime};
  return {ProjectSettings::PaintStartRadius() * radiusModifier, ProjectSettings::PaintFinalRadius() * radiusModifier,
          ProjectSettings::PaintLifetime()};
}

void PaintTrigger::CreatePaintExplosion(engine::Vector3 position, engine::Vector3 particlePosition,
                                        float radiusModifier, float timeModifier, engine::Quaternion angle) {
  // There is no default case, so a number outside the enum spawns nothing and logs nothing.
  switch (explosionType) {
    case PaintExplosionType::Decal:
      CreatePaintExplosionDecal(position, particlePosition, radiusModifier, timeModifier, angle);
      break;
    case PaintExplosionType::Sphere:
      CreatePaintExplosionSphere(position, particlePosition, radiusModifier, timeModifier, angle);
      break;
    case PaintExplosionType::DecalPaintCustom:
      CreatePaintExplosionDecalPaintCustom(position, particlePosition, radiusModifier, timeModifier, angle);
      break;
  }
}

void PaintTrigger::CreatePaintExplosionDecal(engine::Vector3 position, engine::Vector3 particlePosition,
                                             float radiusModifier, float, engine::Quaternion) {
  // Without a PrefabManager the template is null, which Spawn reports like a missing one.
  PrefabManager* prefabs = PrefabManager::Instanse();
  Spawn(prefabs ? prefabs->prefabPaintExplosionDecal.get() : nullptr, position, nullptr, particlePosition,
        radiusModifier);
}

void PaintTrigger::CreatePaintExplosionSphere(engine::Vector3 position, engine::Vector3 particlePosition,
                                              float radiusModifier, float, engine::Quaternion angle) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  // Passes the address of the parameter, which is enough because Spawn reads it before returning.
  // The decal kinds pass null and leave the copy's rotation alone.
  Spawn(prefabs ? prefabs->prefabPaintExplosionSphere.get() : nullptr, position, &angle, particlePosition,
        radiusModifier);
}

void PaintTrigger::CreatePaintExplosionDecalPaintCustom(engine::Vector3 position, engine::Vector3 particlePosition,
                                                        float radiusModifier, float, engine::Quaternion) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  Spawn(prefabs ? prefabs->prefabPaintExplosionDecalPaintCustom.get() : nullptr, position, nullptr,
        particlePosition, radiusModifier);
}

// The order matters: each test relies on the one before, from a template that exists, to its
// explosion component, to that component's own Problem. The lifetime comes last.
std::string PaintTrigger::SpawnProblem(const engine::GameObject* proto, float lifetime) const {
  if (!proto) return "no paint explosion template of its kind in the PrefabManager";
  const auto* explosion = proto->GetComponent<PaintExplosionBase>();
  if (!explosion) return "its template \"" + proto->name + "\" carries no PaintExplosionBase";
  if (std::string problem = explosion->Problem(); !problem.empty())
    return "its template \"" + proto->name + "\" " + problem;
  // The same condition as in PaintExplosion::Init, tested here before a copy is made.
  if (!(lifetime > 0) || !std::isfinite(lifetime)) {
    std::ostringstream said;
    said << "the paint lifetime " << lifetime << " s (" << (customPaintStats ? "its own" : "the project's")
         << " paintLifetime) is not a finite number above 0";
    return said.str();
  }
  return "";
}

void PaintTrigger::Spawn(engine::GameObject* proto, engine::Vector3 position, const engine::Quaternion* rotation,
                         engine::Vector3 particlePosition, float radiusModifier) {
  const Sizes s = SizesFor(radiusModifier);
  if (const std::string problem = SpawnProblem(proto, s.lifetime); !problem.empty()) {
    // The flag silences only the log. Every hit is still tested, but a later problem with a
    // different cause is not logged either.
    if (!reportedSpawnProblem_)
      engine::Log::Warning(engine::LogCategory::Game, "PaintTrigger on \"", gameObject().name, "\": ", problem,
                           "; it paints nothing");
    reportedSpawnProblem_ = true;
    return;
  }
  engine::GameObject* obj = engine::Instantiate(*proto);
  // Placed before Init, which sets the two children's positions: moving the parent afterwards
  // would drag them off the bullet's path.
  obj->transform().SetPosition(position);
  if (rotation) obj->transform().SetRotation(*rotation);
  // Not tested for null because SpawnProblem has found this component on the template.
  obj->GetComponent<PaintExplosionBase>()->Init(position, particlePosition, s.start, s.final, s.lifetime);
  // The splash follows the project's start radius even when the explosion uses the trigger's own
  // values.
  CreateParticleExplosion(particlePosition, ProjectSettings::PaintStartRadius() * radiusModifier);
}

void PaintTrigger::CreateParticleExplosion(engine::Vector3 position, float scale) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  engine::GameObject* proto = prefabs ? prefabs->prefabParticlePaintExplosion.get() : nullptr;
  // Reached after the explosion is spawned, so a missing splash template costs only the splash;
  // its separate flag keeps the two warnings independent.
  if (!proto) {
    if (!reportedNoSplash_)
      engine::Log::Warning(engine::LogCategory::Game, "PaintTrigger on \"", gameObject().name,
                           "\": no paint splash template (prefabParticlePaintExplosion) in the PrefabManager");
    reportedNoSplash_ = true;
    return;
  }
  engine::GameObject* splash = engine::Instantiate(*proto);
  // A project start radius of 0.2 with a modifier of 2 arrives as 0.4 and gives 0.5 on each axis.
  const float s = 1.25f * scale;
  splash->transform().SetLocalScale({s, s, s});
  splash->transform().SetPosition(position);
}

}  // namespace game
