/*
 * Lists the mechanics a level contains as sorted, distinct strings. The walk goes depth first from
 * the level's own object through its transform children and looks at every component on the way. A
 * table turns component names into report names, waypoints add their movement and finish types,
 * and the level itself supplies the start weapon. One std::set gathers it all, which gives both
 * the order and the removal of duplicates.
 */
#include "app/LevelMechanics.h"

#include <set>
#include <string_view>

#include "common/Waypoint.h"
#include "common/WeaponType.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "level/GameLevel.h"

namespace app {

namespace {

// Components that are a mechanic in themselves, by their registered name, and the name the
// report gives them.
struct Named {
  std::string_view component, mechanic;
};
// Several components may share one mechanic: a level with both Breakable and FractureBody still
// reports breakable once. A name without a row is passed over by this lookup.
constexpr Named kMechanics[] = {
    {"TriggerSoldierTrap", "trap:soldier"},   {"TriggerTrapGiant", "trap:giant"},
    {"TriggerWolfTrap", "trap:wolf"},         {"ZodoziBarrelTrap", "trap:barrel"},
    {"ExplosionTrigger", "trap:explosion"},   {"CollideExplosion", "trap:thrown-explosive"},
    {"TriggerExplosion", "trap:explosion"},   {"PaintableTrap", "trap:paint-fill"},
    {"PaintableTrapShader", "trap:paint-fill"}, {"MinigunTowerController", "tower"},
    {"Breakable", "breakable"},               {"ActivateBrittleParts", "breakable"},
    {"FractureBody", "breakable"},            {"WeaponSlicer", "slicer"},
    {"EnemyBigBoss", "boss"},                 {"EnemyExplosion", "enemy-explosion"},
    {"EnemyRagdoll", "enemy:ragdoll"},        {"Coin", "coin"},
    {"WeaponBox", "weapon-box"},              {"TriggerLevelEvent", "trigger:level-event"},
    {"TriggerObjectActivator", "trigger:object-activator"}, {"TriggerSwitcher", "trigger:switcher"},
    {"TriggerSound", "trigger:sound"},        {"TriggerRigidbody", "trigger:rigidbody"},
    {"TriggerCameraShaker", "trigger:camera-shaker"}, {"TriggerTrapHitAdd", "trigger:trap-hit-add"},
    {"TriggerTrapActivator", "trigger:trap-activator"}, {"TriggerPaintExplosion", "trigger:paint-explosion"},
};

template <class E>
std::string_view NameOf(E value) {
  for (const auto& entry : EnumValueNames(value))
    if (entry.value == value) return entry.name;
  // Reached when the value has no named entry, so the list shows for example move:? instead of
  // failing.
  return "?";
}

// Nothing here tests whether an object is active, so switched-off ones count too.
void Collect(const engine::GameObject& o, std::set<std::string>& out) {
  for (const auto& c : o.components()) {
    const std::string& type = c->type().name;
    for (const Named& m : kMechanics)
      if (m.component == type) out.emplace(m.mechanic);
    // The cast also matches classes derived from Waypoint, unlike the exact name comparison above.
    if (auto* w = dynamic_cast<const game::Waypoint*>(c.get())) {
      out.emplace("move:" + std::string(NameOf(w->wayPointType)));
      out.emplace("finish:" + std::string(NameOf(w->finishType)));
    }
  }
  for (const engine::Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}

}  // namespace

std::vector<std::string> LevelMechanics::Of(const game::GameLevel& level) {
  std::set<std::string> found;
  found.emplace("weapon:" + std::string(NameOf(level.startWeaponType)));
  Collect(level.gameObject(), found);
  return {found.begin(), found.end()};
}

}  // namespace app
