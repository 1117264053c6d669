/*
 * Turns each frame's touches or mouse button into one shared list of positions, which the queries
 * measure. Update picks one feeder per frame; a press restarts the list through Begin, movement
 * appends to it, and a release appends the final point. The queries only read, so what they return
 * depends on whether the frame's Update has already run.
 */
#include "player/Swipe.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

float Swipe::Distance() { return Vector().magnitude(); }

float Swipe::DistanceLastFrame() { return VectorLastFrame().magnitude(); }

engine::Vector2 Swipe::Vector() {
  if (points.size() < 2) return engine::Vector2::zero();
  return points.back() - points.front();
}

engine::Vector2 Swipe::VectorLastFrame() {
  if (points.size() < 2) return engine::Vector2::zero();
  return points.back() - points[points.size() - 2];
}

// Strict here and inclusive in IsHorizontal, so with two points exactly one of them is true: (3,
// -5) gives 5 - 3 = 2 and is vertical, (4, 4) gives 0 and is horizontal.
bool Swipe::IsVertical() {
  if (points.size() < 2) return false;
  const engine::Vector2 v = Vector();
  return std::abs(v.y) - std::abs(v.x) > 0;
}

bool Swipe::IsHorizontal() {
  if (points.size() < 2) return false;
  const engine::Vector2 v = Vector();
  return std::abs(v.x) - std::abs(v.y) >= 0;
}

void Swipe::ResetStatics() { Clear(); }

void Swipe::Begin(engine::Vector2 position) {
  points.clear();
  // The enum needs its full name because the static method SwipePhase hides it inside the class.
  swipePhase = ::game::SwipePhase::Began;
  points.push_back(position);
  time = 0;
}

void Swipe::Clear() {
  points.clear();
  swipePhase = ::game::SwipePhase::Nothing;
  time = 0;
}

void Swipe::UpdateTouch() {
  if (engine::Input::touchCount() != 1) {
    Clear();
    return;
  }
  const engine::Touch touch = engine::Input::GetTouch(0);
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      Begin(touch.position);
      break;
    case engine::TouchPhase::Moved:
      swipePhase = ::game::SwipePhase::Moved;
      points.push_back(touch.position);
      time += engine::Time::deltaTime();
      break;
    case engine::TouchPhase::Ended:
      points.push_back(touch.position);
      swipePhase = ::game::SwipePhase::Ended;
      break;
    // A resting finger adds no point and no time, so VectorLastFrame still returns the last
    // movement.
    case engine::TouchPhase::Stationary:
    case engine::TouchPhase::Canceled:
      break;
  }
}

void Swipe::UpdateMouse() {
  const engine::Vector2 position = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    Begin(position);
  } else if (engine::Input::GetMouseButtonUp(0)) {
    points.push_back(position);
    swipePhase = ::game::SwipePhase::Ended;
  } else if (engine::Input::GetMouseButton(0)) {
    // Unlike a resting finger, a held button adds a point and time every frame, so a still mouse
    // makes VectorLastFrame zero.
    swipePhase = ::game::SwipePhase::Moved;
    points.push_back(position);
    time += engine::Time::deltaTime();
  } else {
    Clear();
  }
}

void Swipe::Update() {
  // A finger also drives mouse button 0, so the mouse variant may run only without fingers;
  // with neither in play both variants clear the swipe alike.
  const bool mouseInPlay = engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButton(0) ||
                           engine::Input::GetMouseButtonUp(0);
  if (engine::Input::touchCount() == 0 && mouseInPlay) {
    UpdateMouse();
  } else {
    UpdateTouch();
  }
}

}  // namespace game
