/*
 * Decides when a route point opens. Awake drops enemies that cannot block and subscribes to the
 * deaths of the rest; each death shortens the list through RemoveEnemy. Once the list is empty,
 * Update lets the wait run and then sets availableForMove.
 */
#include "common/Waypoint.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

// The argument only selects the overload; the table is static, so the returned span stays valid.
std::span<const engine::EnumEntry<WaypointType>> EnumValueNames(WaypointType) {
  static constexpr engine::EnumEntry<WaypointType> e[] = {
      {"Sit", WaypointType::Sit},   {"Walk", WaypointType::Walk}, {"Jump", WaypointType::Jump},
      {"Slide", WaypointType::Slide}, {"Run", WaypointType::Run},   {"Fly", WaypointType::Fly},
      {"Fall", WaypointType::Fall}, {"WallRun", WaypointType::WallRun}};
  return e;
}

std::span<const engine::EnumEntry<WaypointFinishType>> EnumValueNames(WaypointFinishType) {
  static constexpr engine::EnumEntry<WaypointFinishType> e[] = {{"DefaultSpeed", WaypointFinishType::DefaultSpeed},
                                                                {"CustomSpeed", WaypointFinishType::CustomSpeed},
                                                                {"CustomTime", WaypointFinishType::CustomTime}};
  return e;
}

void Waypoint::Awake() {
  engine::Transform* m = transform().Find("Model");
  model = m ? &m->gameObject() : nullptr;
  if (!model) engine::Log::Warning(engine::LogCategory::Game, "Waypoint \"", gameObject().name, "\" has no \"Model\" child");
  ApplyModelVisibility();

  // Missing or switched-off enemies cannot block the route.
  std::erase_if(enemies, [](const engine::Ref<EnemyBase>& e) { return !e || !e->gameObject().activeSelf(); });
  // Runs after the pruning, so no entry is null here.
  for (const auto& e : enemies) e->OnDeath.AddListener(this, &Waypoint::RemoveEnemy);
}

void Waypoint::Update() {
  // An enemy destroyed without a death report can never die: it must not hold the route.
  std::erase_if(enemies, [](const engine::Ref<EnemyBase>& e) { return !e; });
  if (enemies.empty()) waitTimeCurrent += engine::Time::deltaTime();
  // The comparison is strict: with waitTime 1 and frames of 0.25 s, the fourth frame reaches
  // exactly 1 and the fifth opens the point.
  availableForMove = enemies.empty() && waitTimeCurrent > waitTime;
  ApplyModelVisibility();
}

// Called every frame as well as from Awake, so changing ShowModelInGame during play takes effect.
void Waypoint::ApplyModelVisibility() {
  if (engine::GameObject* m = model.get()) m->SetActive(ShowModelInGame);
}

// An enemy that is not in the list is ignored.
void Waypoint::RemoveEnemy(EnemyBase* enemy) {
  auto it = std::find_if(enemies.begin(), enemies.end(), [&](const auto& e) { return e.get() == enemy; });
  if (it != enemies.end()) enemies.erase(it);
}

// The game:: prefix is needed: inside the class the plain name finds this member, which takes no
// arguments.
void Waypoint::UseTriggers() { game::UseTriggers(activateTriggers, deactivateTriggers); }

}  // namespace game
