// The weight of kills and shots: a hit-stop on every kill, a short slow motion with a camera
// push-in on the last kill of a waypoint and of the level, a camera kick per shot, and the
// headshot's own burst, sound and notice. It sits on the camera rig beside GameCamera, and
// every value is a designer field there.
//
// Time: everything here runs in real (unscaled) time and holds while the game is paused.
// The hit-stop and the slow motion act through the Feel factor of GameTimeScale only, so
// game time, routines with scaled waits and the physics step (all driven by the scaled
// frame time) slow down together, while unscaled waits do not. The game's outcome never
// depends on them: they change how fast game time runs, not what happens in it.
//
// With PlayerSettings::reduceMotion on there is no hit-stop, slow motion, kick or push-in
// (a running one ends at once); the headshot's burst, sound and notice stay.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "common/EnemyBase.h"
#include "common/GameEvents.h"
#include "common/Waypoint.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Vector3.h"

namespace packages {
class VirtualCameraImpulse;
}

namespace game {

class GameFeel : public engine::Component {
 public:
  /// The scene's feel, or nullptr.
  static GameFeel* Instance() { return engine::SceneSingleton<GameFeel>::Get(); }

  // --- tuning (designer fields) ---
  float hitStopSeconds = 0.05f;     // real seconds of frozen game time on every kill
  float slowMotionScale = 0.3f;     // game speed in slow motion, 0..1
  float slowMotionSeconds = 0.6f;   // real seconds of slow motion on a last kill
  float slowMotionCooldown = 0.5f;  // real seconds after a slow motion before the next may start
  float pushInDistance = 1.2f;      // units the camera moves in along its view, at the peak
  float kickDistance = 0.25f;       // units the camera moves back per unit of kick
  float kickPitch = 2.0f;           // degrees the camera pitches up per unit of kick
  float kickMax = 2.0f;             // the most kick that fast fire can pile up
  float kickReturnSeconds = 0.2f;   // real seconds for a kick to fade to 1%
  engine::Ref<engine::GameObject> headshotEffect;  // template burst at the head; optional
  std::string headshotSound = "headshot";

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("hitStopSeconds", &GameFeel::hitStopSeconds)
        .Field("slowMotionScale", &GameFeel::slowMotionScale)
        .Field("slowMotionSeconds", &GameFeel::slowMotionSeconds)
        .Field("slowMotionCooldown", &GameFeel::slowMotionCooldown)
        .Field("pushInDistance", &GameFeel::pushInDistance)
        .Field("kickDistance", &GameFeel::kickDistance)
        .Field("kickPitch", &GameFeel::kickPitch)
        .Field("kickMax", &GameFeel::kickMax)
        .Field("kickReturnSeconds", &GameFeel::kickReturnSeconds)
        .Field("headshotEffect", &GameFeel::headshotEffect)
        .Field("headshotSound", &GameFeel::headshotSound);
  }

  /// Raised by Headshot, after its burst and sound (the game manager shows the notice).
  GameEvent OnHeadshot;

  /// Listens to the deaths of the level's enemies (the ones it counts as kills) and knows
  /// which of them each waypoint of route waits for: each death is then a Kill, final when
  /// it empties a waypoint's list or ends the level's last enemy. Call once the level has
  /// registered them; a later call replaces the lists.
  void Watch(std::span<const engine::Ref<EnemyBase>> enemies, const WaypointList& route);
  /// A kill: a hit-stop; a final one also starts the slow motion and push-in, unless one is
  /// running or ended less than slowMotionCooldown ago. A running slow motion keeps its
  /// end, so kills in a row never stretch it or keep the game slow.
  void Kill(bool final);
  /// A shot's kick: strength in kick units (a weapon's cameraKick), added up to kickMax.
  void Kick(float strength);
  /// A bullet killed through the head at position: burst, sound, OnHeadshot.
  void Headshot(engine::Vector3 position);

  // --- state, for the HUD and tests ---
  bool hitStopping() const;
  bool slowMotion() const;
  /// The Feel factor this component last wrote (1 when idle).
  float feelFactor() const { return factor_; }
  /// Units the camera is pushed in now, and the kick now (kick units).
  float pushIn() const { return pushIn_; }
  float kick() const { return kick_; }

  void Awake() override;
  void Update() override;
  /// Gives time back its normal speed and the camera its pose, so nothing outlives the scene.
  void OnDisable() override;

 private:
  double Now() const;
  void OnEnemyDeath(EnemyBase* enemy);
  /// Ends every motion effect at once (reduce motion, disabling).
  void StopMotion();
  /// 0 in a hit-stop, slowMotionScale in a slow motion, else 1.
  float TargetFactor() const;
  void SetFactor(float factor);
  void ApplyCamera();

  engine::Ref<packages::VirtualCameraImpulse> impulse_;
  SoundRef headshotSound_;
  std::vector<engine::Ref<EnemyBase>> watched_;               // alive, counted as kills
  std::vector<std::vector<engine::Ref<EnemyBase>>> stops_;   // per waypoint: enemies it waits for
  double hitStopEndsAt_ = -1, slowStartedAt_ = -1, slowEndsAt_ = -1;  // real seconds
  float factor_ = 1, pushIn_ = 0, kick_ = 0;
};

}  // namespace game
