// The character the person playing carries through a level. Once the level starts it runs
// by itself along the route, one straight segment at a time, in the manner of movement the
// destination waypoint asks for, waiting while the next waypoint is not available. Reaching
// a waypoint fires its triggers; reaching the last one wins. It picks up coins and weapon
// boxes on contact and dies when an enemy's attack lands or the level is lost.
#pragma once

#include <memory>
#include <span>

#include "camera/CameraPoint.h"
#include "common/GameEvents.h"
#include "common/GameLevelBase.h"
#include "common/PlayerBase.h"
#include "common/Waypoint.h"
#include "common/WeaponType.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"

namespace engine {
class Rigidbody;
}

namespace game {

class WeaponSocket;

enum class PlayerState : int32_t { Idle = 0, Move = 1, Win = 2, Die = 3 };
std::span<const engine::EnumEntry<PlayerState>> EnumValueNames(PlayerState);

class Player : public PlayerBase, public CameraPoint {
 public:
  // Default speed of each movement type, units per second (template values).
  float moveSpeedSit = 2, moveSpeedWalk = 3, moveSpeedJump = 6, moveSpeedSlide = 7, moveSpeedRun = 6,
        moveSpeedFly = 8, moveSpeedFall = 6, moveSpeedWallRun = 7;
  PlayerState playerState = PlayerState::Idle;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("moveSpeedSit", &Player::moveSpeedSit)
        .Field("moveSpeedWalk", &Player::moveSpeedWalk)
        .Field("moveSpeedJump", &Player::moveSpeedJump)
        .Field("moveSpeedSlide", &Player::moveSpeedSlide)
        .Field("moveSpeedRun", &Player::moveSpeedRun)
        .Field("moveSpeedFly", &Player::moveSpeedFly)
        .Field("moveSpeedFall", &Player::moveSpeedFall)
        .Field("moveSpeedWallRun", &Player::moveSpeedWallRun)
        .Field("playerState", &Player::playerState);
  }

  engine::Ref<GameLevelBase> gameLevel;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Ref<engine::GameObject> cameraPoint;  // child "CameraPoint"
  engine::Ref<WeaponSocket> weaponSocket;       // on child "WeaponSocket"

  std::shared_ptr<WaypointList> waypoints;  // the level's list
  int32_t waypointNumber = 0;               // index of the waypoint last reached
  float waypointProgress = 0;               // covered fraction of the current segment
  float waypointDistance = 0.001f;          // length of the current segment, >= 0.001
  engine::Vector3 waypointMovementVector;   // destination minus start of the segment

  GameEvent OnWin, OnDeath;  // OnCoinPickUp comes from PlayerBase

  // Run time, read by the model (PlayerModel): the manner of the leg travelled last, whether
  // the player travelled this frame, and how far (units) that leg's placement put it below
  // the line between the waypoints (kSitDrop, kSlideDrop, else 0). The manner and the drop
  // keep their values while the player stands waiting and after the end.
  WaypointType movementType = WaypointType::Walk;
  bool travelling = false;
  float placementDrop = 0;

  static constexpr float kSitDrop = 0.3f;
  static constexpr float kSlideDrop = 0.75f;
  static constexpr float kMinSegment = 0.001f;
  static constexpr float kMaxCarriedProgress = 0.05f;

  void Init(GameLevelBase* level) { gameLevel = level; }
  /// Takes the route (at least two waypoints) and sets up its first segment.
  void LoadWaypoints(std::shared_ptr<WaypointList> route);
  void Move() { playerState = PlayerState::Move; }
  void Idle() { playerState = PlayerState::Idle; }
  void Win();
  /// Dies once: raises OnDeath and shakes the camera. A second call does nothing.
  void Die() override;
  void ActivateWeapon();
  void SetWeapons(WeaponType type);
  engine::GameObject* GetCameraPoint() override { return cameraPoint.get(); }
  /// (waypointNumber + waypointProgress) / (n - 1) for n waypoints, in [0, 1]: 1 at the
  /// last waypoint; 0 without a route of two.
  float GetLevelProgress() const;

  /// The jump arc's height above the straight line for a segment vector and progress.
  static float JumpArc(engine::Vector3 movement, float progress);

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void MovementStep();
  void RotationStep();
  void CompleteWaypoint(Waypoint& reached);
  float DefaultSpeed(WaypointType type) const;
  void SetSegment(int from);
  Waypoint* RouteAt(int index) const;
};

}  // namespace game
