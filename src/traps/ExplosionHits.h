// What every kind of blast does alike (Explosion, ExplosionTrigger, CollideExplosion and the
// barrel): strike a queried collider by its object's tag, set off an "explosively" object by
// playing its default clip, splash paint over the screen and shake the camera, spawn the
// blast's effect. Free functions, not a component: each blast component owns the routines
// these start.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Component;
}  // namespace engine

namespace game::explosion_hits {

/// A blast's hit on an enemy: damage in hit points (a killing hit) and the push strength
/// passed with it.
inline constexpr float kDamage = 1000;
inline constexpr float kEnemyPush = 1;
/// The camera shake of a blast: amplitude and seconds.
inline constexpr float kShakePower = 5, kShakeSeconds = 1;

/// Strikes collider's object by its tag: "breakable" breaks (Breakable), "Enemy" hits the
/// body part's enemy with kDamage (a whole-body hit), "explosively" is set off `delay`
/// seconds later (SetOff). Any other tag, and a tagged object without the component it
/// needs, is left alone.
void StrikeByTag(engine::Component& owner, engine::Collider& collider, float delay);

/// Plays the default clip of target's Animation after delay seconds (scaled), through a
/// routine of owner (it ends with owner's object); at once when delay <= 0. A target
/// without an Animation, or gone by then, is skipped.
void SetOff(engine::Component& owner, engine::GameObject& target, float delay);

/// One screen paint splash, the explosion vibration pulse and (with shake) the blast's camera
/// shake, each where the scene has one.
void SplashAndShake(bool shake = true);

/// Spawns effect (a template; nothing when missing) at position with no rotation.
void SpawnEffect(const engine::Ref<engine::GameObject>& effect, engine::Vector3 position);

/// For a set-up problem (empty: none, false): logs "<component> on "<object>": <problem>;
/// <outcome>" and returns true. With onceFlag, only while the flag is unset; it sets it.
bool ReportProblem(const char* component, const engine::GameObject& object, const std::string& problem,
                   const char* outcome, bool* onceFlag = nullptr);

/// Empty for a usable query radius (finite, above 0), else the problem with field's value.
std::string RadiusProblem(const char* field, float radius);

}  // namespace game::explosion_hits
