// Something the game camera can follow: it names the object to follow.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class CameraPoint {
 public:
  virtual ~CameraPoint() = default;
  /// The object the camera should follow, or nullptr.
  virtual engine::GameObject* GetCameraPoint() = 0;
};

}  // namespace game
