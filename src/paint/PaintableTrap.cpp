/*
 * Spawns a textured explosion and a splash where a trap is hit, as long as the trap is active.
 * Start spreads the component over the tagged objects below and fills linkedTraps, which
 * Deactivate later walks to switch the whole group off. A hit goes through CreatePaintExplosion,
 * which tries the two effects independently: a missing template for one does not hold back the
 * other. Both templates come from the PrefabManager and are looked up anew at each hit.
 */
#include "paint/PaintableTrap.h"

#include <cmath>
#include <string>

#include "common/PrefabManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "paint/PaintExplosionTexture.h"
#include "paint/TrapTagged.h"

namespace game {
namespace {

// Why the trap explosion cannot be spawned with this lifetime (s), or "".
std::string ExplosionProblem(const engine::GameObject* proto, float lifetime) {
  // The checks run in order of dependence: the template must exist before its component is sought,
  // and the component before it is asked for its own problem.
  if (!proto) return "no trap paint explosion template (prefabPaintExplosionTrap) in the PrefabManager";
  const auto* explosion = proto->GetComponent<PaintExplosionTexture>();
  if (!explosion) return "its template \"" + proto->name + "\" carries no PaintExplosionTexture";
  if (std::string problem = explosion->Problem(); !problem.empty())
    return "its template \"" + proto->name + "\" " + problem;
  // The negated comparison also refuses NaN, which fails every ordering test, along with zero and
  // negatives; isfinite then stops infinity.
  if (!(lifetime > 0) || !std::isfinite(lifetime))
    return "its paintLifetime " + std::to_string(lifetime) + " s is not a finite number above 0";
  return "";
}

}  // namespace

void PaintableTrap::Start() {
  for (engine::GameObject* o : FindTrapTagged(transform())) {
    if (o->GetComponent<PaintableTrap>()) continue;  // the root, or a trap of its own
    auto* linked = o->AddComponent<PaintableTrap>();
    linked->Init(startTexture, texture, paintStartRadius, paintFinalRadius, paintLifetime);
    linkedTraps.emplace_back(linked);
  }
}

void PaintableTrap::Init(TextureAsset start, TextureAsset paint, float startRadius, float finalRadius,
                         float lifetime) {
  startTexture = std::move(start);
  texture = std::move(paint);
  paintStartRadius = startRadius;
  paintFinalRadius = finalRadius;
  paintLifetime = lifetime;
}

void PaintableTrap::CreatePaintExplosion(engine::Vector3 position, engine::Vector3 particlePosition,
                                         float radiusModifier, engine::Quaternion angle) {
  if (!isActive) return;
  SpawnExplosion(position, particlePosition, radiusModifier, angle);
  // SpawnSplash stands first in the condition, so the splash is tried at every hit that gets here
  // and the flag mutes only the warning. With paintStartRadius 1 and radiusModifier 2 the scale is
  // 1.
  if (!SpawnSplash(particlePosition, 0.5f * paintStartRadius * radiusModifier) && !reportedNoSplash_) {
    reportedNoSplash_ = true;
    engine::Log::Warning(engine::LogCategory::Game, "PaintableTrap on \"", gameObject().name,
                         "\": no paint splash template (prefabParticlePaintExplosion) in the PrefabManager");
  }
}

void PaintableTrap::SpawnExplosion(engine::Vector3 position, engine::Vector3 particlePosition, float radiusModifier,
                                   engine::Quaternion angle) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  engine::GameObject* proto = prefabs ? prefabs->prefabPaintExplosionTrap.get() : nullptr;
  if (const std::string problem = ExplosionProblem(proto, paintLifetime); !problem.empty()) {
    if (!reportedExplosionProblem_)
      engine::Log::Warning(engine::LogCategory::Game, "PaintableTrap on \"", gameObject().name, "\": ", problem,
                           "; it paints nothing");
    reportedExplosionProblem_ = true;
    return;
  }
  // ExplosionProblem has passed the template by now, so proto is not null and the copy carries the
  // component used below without a check.
  engine::GameObject* obj = engine::Instantiate(*proto);
  obj->transform().SetPosition(position);
  obj->transform().SetRotation(angle);
  auto* explosion = obj->GetComponent<PaintExplosionTexture>();
  // With the default radii 1 and 5, a radiusModifier of 2 gives 2 and 10; the lifetime is not
  // scaled.
  explosion->Init(position, particlePosition, paintStartRadius * radiusModifier, paintFinalRadius * radiusModifier,
                  paintLifetime);
  explosion->SetTexture(texture);
}

bool PaintableTrap::SpawnSplash(engine::Vector3 position, float scale) {
  PrefabManager* prefabs = PrefabManager::Instanse();
  engine::GameObject* proto = prefabs ? prefabs->prefabParticlePaintExplosion.get() : nullptr;
  if (!proto) return false;
  engine::GameObject* splash = engine::Instantiate(*proto);
  splash->transform().SetLocalScale({scale, scale, scale});
  splash->transform().SetPosition(position);
  return true;
}

void PaintableTrap::Deactivate() {
  isActive = false;
  for (const auto& linked : linkedTraps)
    if (PaintableTrap* t = linked.get()) t->Deactivate();
}

}  // namespace game
