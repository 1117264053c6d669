/*
 * Carries the player along a route of waypoints and handles death, weapons and pick-ups on the
 * way. LoadWaypoints sets the route and its first leg; while the state is Move, Update advances
 * waypointProgress from waypoint waypointNumber to the one after it and places the player between
 * them. Passing 1 hands over to CompleteWaypoint, which fires the triggers and then starts the
 * next leg or ends in Win. SetSegment refreshes the leg's length and vector, so it has to follow a
 * change of waypointNumber that leads to a new leg.
 */
#include "player/Player.h"

#include <algorithm>
#include <cmath>

#include "camera/GameCamera.h"
#include "common/TagManager.h"
#include "common/Vibration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/Coin.h"
#include "weapons/WeaponBox.h"
#include "weapons/WeaponSocket.h"

namespace game {

using engine::Vector3;

std::span<const engine::EnumEntry<PlayerState>> EnumValueNames(PlayerState) {
  static constexpr engine::EnumEntry<PlayerState> e[] = {{"Idle", PlayerState::Idle},
                                                         {"Move", PlayerState::Move},
                                                         {"Win", PlayerState::Win},
                                                         {"Die", PlayerState::Die}};
  return e;
}

void Player::Awake() {
  rigidBody = GetComponent<engine::Rigidbody>();
  if (engine::Transform* socket = transform().Find("WeaponSocket")) {
    weaponSocket = socket->gameObject().GetComponent<WeaponSocket>();
    if (WeaponSocket* s = weaponSocket.get()) s->SetPlayer(this);
  }
  if (!weaponSocket) engine::Log::Warning(engine::LogCategory::Game, "Player \"", gameObject().name, "\" has no \"WeaponSocket\" child with a socket");
  engine::Transform* point = transform().Find("CameraPoint");
  cameraPoint = point ? &point->gameObject() : nullptr;
  if (!cameraPoint) engine::Log::Warning(engine::LogCategory::Game, "Player \"", gameObject().name, "\" has no \"CameraPoint\" child");
}

// Null stands for no route, an index outside it or an empty entry, so callers can ask for the
// waypoint after the last and test the result.
Waypoint* Player::RouteAt(int index) const {
  if (!waypoints || index < 0 || index >= static_cast<int>(waypoints->size())) return nullptr;
  return (*waypoints)[index].get();
}

void Player::SetSegment(int from) {
  Waypoint* a = RouteAt(from);
  Waypoint* b = RouteAt(from + 1);
  if (!a || !b) return;
  Vector3 pa = a->transform().position(), pb = b->transform().position();
  // The length serves as a divisor in MovementStep and CompleteWaypoint, hence the lower bound for
  // waypoints that lie close together.
  waypointDistance = std::max(Vector3::Distance(pa, pb), kMinSegment);
  waypointMovementVector = pb - pa;
}

void Player::LoadWaypoints(std::shared_ptr<WaypointList> route) {
  waypoints = std::move(route);
  waypointNumber = 0;
  waypointProgress = 0;
  SetSegment(0);
}

float Player::GetLevelProgress() const {
  // The covered fraction of the route's legs (n waypoints make n - 1 of them), so the bar is
  // full at the last waypoint; the overshoot carried past it does not count.
  if (!waypoints || waypoints->size() < 2) return 0;
  const float legs = static_cast<float>(waypoints->size() - 1);
  return std::clamp((waypointNumber + waypointProgress) / legs, 0.0f, 1.0f);
}

void Player::Update() {
  travelling = false;
  if (playerState == PlayerState::Move) MovementStep();
  RotationStep();
}

float Player::DefaultSpeed(WaypointType type) const {
  switch (type) {
    case WaypointType::Sit: return moveSpeedSit;
    case WaypointType::Walk: return moveSpeedWalk;
    case WaypointType::Jump: return moveSpeedJump;
    case WaypointType::Slide: return moveSpeedSlide;
    case WaypointType::Run: return moveSpeedRun;
    case WaypointType::Fly: return moveSpeedFly;
    case WaypointType::Fall: return moveSpeedFall;
    case WaypointType::WallRun: return moveSpeedWallRun;
  }
  return 0;
}

float Player::JumpArc(Vector3 movement, float progress) {
  float length = movement.magnitude();
  if (length <= 0) return 0;
  float h = 0.3f * length;
  float c = movement.y / length * 0.25f + 0.5f;  // where the apex lies along the segment
  if (progress <= c) return h * std::sqrt(std::max(progress, 0.0f) / c);
  float s = std::clamp((progress - c) / (1 - c), 0.0f, 1.0f);
  return h * (1 - s * s);
}

void Player::MovementStep() {
  Waypoint* a = RouteAt(waypointNumber);
  Waypoint* b = RouteAt(waypointNumber + 1);
  if (!a || !b || !b->AvailableForMove()) return;

  const float dt = engine::Time::deltaTime();
  WaypointType type = b->WayPointType();
  // Progress is a fraction of the leg. CustomTime reads the value as seconds for the whole leg: 2
  // s at a dt of 0.02 adds 0.01. The speed cases divide by the length: 5 m/s over 10 m adds 0.01
  // as well.
  switch (b->FinishType()) {
    case WaypointFinishType::CustomTime:
      waypointProgress += dt / b->FinishValue();
      break;
    case WaypointFinishType::CustomSpeed:
      waypointProgress += b->FinishValue() / waypointDistance * dt;
      break;
    case WaypointFinishType::DefaultSpeed:
      waypointProgress += DefaultSpeed(type) / waypointDistance * dt;
      break;
  }

  Vector3 pa = a->transform().position(), pb = b->transform().position();
  // Only this copy is clamped; waypointProgress keeps its overshoot for CompleteWaypoint.
  float t = std::clamp(waypointProgress, 0.0f, 1.0f);
  Vector3 pos = pa + (pb - pa) * t;
  movementType = type;
  travelling = true;
  placementDrop = type == WaypointType::Sit ? kSitDrop : type == WaypointType::Slide ? kSlideDrop : 0;
  switch (type) {
    case WaypointType::Sit:
    case WaypointType::Slide: pos += Vector3::down() * placementDrop; break;
    case WaypointType::Jump: pos.y += JumpArc(waypointMovementVector, waypointProgress); break;
    case WaypointType::Fall: pos = pa + (pb - pa) * std::min(1.0f, waypointProgress * waypointProgress); break;
    default: break;
  }
  transform().SetPosition(pos);

  if (waypointProgress > 1) CompleteWaypoint(*b);
}

void Player::CompleteWaypoint(Waypoint& reached) {
  reached.UseTriggers();
  ++waypointNumber;
  float overshoot = waypointProgress - 1;
  waypointProgress = overshoot;
  if (!waypoints || waypointNumber >= static_cast<int>(waypoints->size()) - 1) {
    Win();
    return;
  }
  // Saved before SetSegment overwrites it. The overshoot is a fraction of the old leg and has to
  // become one of the new: 0.05 of 10 m is 0.5 m, which is 0.1 of a 5 m leg, before the cap.
  float oldDistance = waypointDistance;
  SetSegment(waypointNumber);
  waypointProgress = std::clamp(oldDistance * overshoot / waypointDistance, 0.0f, kMaxCarriedProgress);
}

void Player::RotationStep() {
  Waypoint* a = RouteAt(waypointNumber);
  Waypoint* b = RouteAt(waypointNumber + 1);
  // At the last waypoint there is no next one, so the player keeps its last rotation.
  if (!a || !b) return;
  // A normalised linear blend, not a spherical one.
  engine::Quaternion q = engine::Quaternion::Lerp(a->transform().rotation(), b->transform().rotation(),
                                                  std::clamp(waypointProgress, 0.0f, 1.0f));
  transform().SetRotation(q);
}

void Player::Win() {
  playerState = PlayerState::Win;
  if (engine::Rigidbody* body = rigidBody.get()) body->SetKinematic(true);
  OnWin.Invoke();
}

void Player::Die() {
  // Lets death happen once; since the state is set before OnDeath fires, a listener that calls Die
  // again returns here.
  if (playerState == PlayerState::Die) return;
  playerState = PlayerState::Die;
  OnDeath.Invoke();
  Vibration::Play(VibrationPulse::PlayerHit);
  if (GameCamera* camera = GameCamera::Instance()) camera->Shake(5, 1);
}

void Player::ActivateWeapon() {
  if (WeaponSocket* s = weaponSocket.get()) s->ActivateWeapon();
}

void Player::SetWeapons(WeaponType type) {
  if (WeaponSocket* s = weaponSocket.get()) s->SetWeapon(type);
}

void Player::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& o = other.gameObject();
  engine::Rigidbody* body = other.attachedRigidbody();
  if (o.CompareTag(TagManager::TagWeaponBox)) {
    WeaponBox* box = body ? body->GetComponent<WeaponBox>() : nullptr;
    WeaponSocket* socket = weaponSocket.get();
    if (box && socket) {
      // Read before Use, so that the switch does not depend on what Use does to the box.
      const WeaponType type = box->WeaponType();
      if (box->Use()) socket->SetWeapon(type);
    }
  }
  if (o.CompareTag(TagManager::TagCoin)) {
    Coin* coin = body ? body->GetComponent<Coin>() : nullptr;
    if (coin && coin->Use()) OnCoinPickUp.Invoke();
  }
}

}  // namespace game
