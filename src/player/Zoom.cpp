/*
 * Keeps one shared pinch value, rewritten from two fingers or from the wheel. A frame with neither
 * goes through UpdateTouch, which zeroes it, so a wheel step does not linger.
 */
#include "player/Zoom.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

void Zoom::UpdateTouch() {
  if (engine::Input::touchCount() != 2) {
    previousDistance = 0;
    distance = 0;
    return;
  }
  const float measured =
      engine::Vector2::Distance(engine::Input::GetTouch(0).position, engine::Input::GetTouch(1).position);
  // Fingers 200 pixels apart last frame and 230 now give 30.
  if (previousDistance != 0) distance = measured - previousDistance;
  previousDistance = measured;
}

void Zoom::UpdateMouse() {
  constexpr float kScrollToPixels = 10000;
  distance = engine::Time::deltaTime() * (engine::Input::mouseScrollDelta().y * kScrollToPixels);
}

void Zoom::Update() {
  if (engine::Input::touchCount() == 0 && engine::Input::mouseScrollDelta().y != 0) {
    previousDistance = 0;  // no two fingers this frame: a later pinch starts afresh
    UpdateMouse();
  } else {
    UpdateTouch();
  }
}

}  // namespace game
