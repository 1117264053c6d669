// Where a world point shows on the screen, for the autoplayer's taps.
#pragma once

#include "engine/core/Screen.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace app {

/// The point's screen position; false when it is behind the camera or off the screen.
inline bool OnScreen(const engine::Camera& camera, engine::Vector3 world, engine::Vector2& screen) {
  const engine::Vector3 s = camera.WorldToScreenPoint(world);
  if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= engine::Screen::width() || s.y >= engine::Screen::height()) return false;
  screen = {s.x, s.y};
  return true;
}

}  // namespace app
