/*
 * Turns enemy deaths and shots into time scaling and camera offsets. Watch subscribes to deaths,
 * OnEnemyDeath decides whether one is final, and Kill stores end times on the unscaled clock.
 * Update compares those times with Now() each frame, derives the time factor, push-in and kick,
 * and hands the last two to the impulse component. StopMotion resets all of it.
 */
#include "camera/GameFeel.h"

#include <algorithm>
#include <cmath>

#include "common/PlayerSettings.h"
#include "effects/GameTimeScale.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "packages/vcam/VirtualCameraImpulse.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
// ln(100): kickReturnSeconds takes a kick down to 1%, like the rig's damping times.
constexpr float kLogResidual = 4.605170186f;

bool ReduceMotion() { return PlayerSettings::Current().reduceMotion; }

}  // namespace

void GameFeel::Awake() {
  if (!engine::SceneSingleton<GameFeel>::Register(*this, engine::DuplicatePolicy::IgnoreDuplicate)) return;
  impulse_ = GetComponent<packages::VirtualCameraImpulse>();
  if (!impulse_)
    engine::Log::Warning(engine::LogCategory::Game, "GameFeel \"", gameObject().name,
                         "\" has no VirtualCameraImpulse beside it: no camera kicks or push-ins");
  // Built here rather than with the object because headshotSound is a designer field; a later
  // change to that field is not picked up.
  headshotSound_ = SoundRef(headshotSound);
}

double GameFeel::Now() const { return gameObject().world().clock().unscaledTime; }

bool GameFeel::hitStopping() const { return Now() + engine::Clock::kDueSlack < hitStopEndsAt_; }
bool GameFeel::slowMotion() const { return Now() + engine::Clock::kDueSlack < slowEndsAt_; }

void GameFeel::Watch(std::span<const engine::Ref<EnemyBase>> enemies, const WaypointList& route) {
  watched_.clear();
  stops_.clear();
  for (const auto& e : enemies) {
    if (!e) continue;
    watched_.push_back(e);
    // A second Watch subscribes again; the handler ignores deaths it no longer watches.
    e->OnDeath.AddListener(this, &GameFeel::OnEnemyDeath);
  }
  // Each list is copied, so striking off the dead leaves the waypoint's own list untouched.
  for (const auto& w : route)
    if (w && !w->enemies.empty()) stops_.push_back(w->enemies);
}

void GameFeel::OnEnemyDeath(EnemyBase* enemy) {
  auto it = std::find_if(watched_.begin(), watched_.end(), [&](const auto& e) { return e.get() == enemy; });
  if (it == watched_.end()) return;  // not a counted kill, or reported twice
  // Removal is what makes a second report of the same death return above.
  watched_.erase(it);
  // Enemies removed without dying can never be the last kill.
  std::erase_if(watched_, [](const auto& e) { return !e; });
  bool emptiedStop = false;
  for (auto& stop : stops_) {
    auto j = std::find_if(stop.begin(), stop.end(), [&](const auto& e) { return e.get() == enemy; });
    if (j == stop.end()) continue;
    stop.erase(j);
    std::erase_if(stop, [](const auto& e) { return !e; });
    // Keeps a true from an earlier list when the enemy stands in several.
    emptiedStop = emptiedStop || stop.empty();
  }
  Kill(emptiedStop || watched_.empty());
}

void GameFeel::Kill(bool final) {
  if (ReduceMotion()) return;
  const double now = Now();
  // Kills close together overlap rather than add up: at 10.00 and 10.02 with 0.05 s, the stop ends
  // at 10.07.
  hitStopEndsAt_ = std::max(hitStopEndsAt_, now + hitStopSeconds);
  // With the default values, a slow motion from 10.0 ends at 10.6, and a final kill at 11.0 gets
  // only the hit-stop; from about 11.1 a new one may start.
  if (final && now + engine::Clock::kDueSlack >= slowEndsAt_ + std::max(slowMotionCooldown, 0.0f)) {
    slowStartedAt_ = now;
    slowEndsAt_ = now + slowMotionSeconds;
  }
  SetFactor(TargetFactor());  // at once: the very next frame is already frozen
}

float GameFeel::TargetFactor() const {
  // The hit-stop wins while both run, so a final kill freezes for 0.05 s and then runs slowly for
  // the rest of its 0.6 s.
  if (hitStopping()) return 0;
  return slowMotion() ? std::clamp(slowMotionScale, 0.0f, 1.0f) : 1.0f;
}

void GameFeel::Kick(float strength) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // strengths.
  if (ReduceMotion() || !(strength > 0)) return;
  kick_ = std::min(kick_ + strength, std::max(kickMax, 0.0f));
}

void GameFeel::Headshot(engine::Vector3 position) {
  if (engine::GameObject* burst = headshotEffect.get())
    engine::Instantiate(*burst, position, engine::Quaternion::identity());
  headshotSound_.Play();
  OnHeadshot.Invoke();
}

void GameFeel::Update() {
  if (ReduceMotion()) {
    StopMotion();
    return;
  }
  const float realDt = gameObject().world().clock().unscaledDeltaTime;
  // Paused: the effects wait for the game, so a kill just before a pause keeps its weight.
  if (engine::Time::paused()) {
    // Start and end move together, which keeps both the time left and the push-in's progress where
    // they were.
    hitStopEndsAt_ += realDt;
    slowStartedAt_ += realDt;
    slowEndsAt_ += realDt;
  }
  const bool slow = slowMotion();
  SetFactor(TargetFactor());
  // In and back out along a half sine: no jump at either end.
  const float progress = slow && slowMotionSeconds > 0 ? static_cast<float>((Now() - slowStartedAt_) / slowMotionSeconds) : 0.0f;
  // With the defaults, 0.3 s into 0.6 s is progress 0.5, the sine is 1 and the camera is in by the
  // full 1.2 units.
  pushIn_ = slow ? pushInDistance * std::sin(kPi * std::clamp(progress, 0.0f, 1.0f)) : 0.0f;
  // The decay follows elapsed time, not frame count: halfway through kickReturnSeconds a kick of 1
  // is down to 0.1. A return time of zero or less drops the kick at once.
  kick_ = kickReturnSeconds > 0 ? kick_ * std::exp(-kLogResidual * realDt / kickReturnSeconds) : 0.0f;
  if (kick_ < 1e-4f) kick_ = 0;
  ApplyCamera();
}

void GameFeel::OnDisable() { StopMotion(); }

void GameFeel::StopMotion() {
  // -1 lies before any running clock time, so both effects read as over.
  hitStopEndsAt_ = slowStartedAt_ = slowEndsAt_ = -1;
  pushIn_ = kick_ = 0;
  SetFactor(1);
  ApplyCamera();
}

void GameFeel::SetFactor(float factor) {
  // Lets Update and StopMotion call this every frame while GameTimeScale is written only on a
  // change.
  if (factor == factor_) return;
  factor_ = factor;
  GameTimeScale::Set(TimeScaleFactor::Feel, factor);
}

void GameFeel::ApplyCamera() {
  packages::VirtualCameraImpulse* impulse = impulse_.get();
  if (!impulse) return;
  // Assigned, not added to, so zero push-in and kick bring the camera back to its pose. A push-in
  // of 1.2 with a kick of 1 gives 1.2 - 0.25 = 0.95.
  impulse->positionOffset = {0, 0, pushIn_ - kick_ * kickDistance};
  impulse->rotationOffset = {-kick_ * kickPitch, 0, 0};
}

}  // namespace game
