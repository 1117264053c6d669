// The hero's visible body on the player. Its animator (on the child "Model") plays one state
// per manner of movement: the int parameter "Movement" is the WaypointType of the leg the
// player travels, the bool "Moving" is set while it travels and while it holds the low pose
// of a sit or slide leg (when it stops at the end of one, that pose holds still: the
// animator's speed is 0 until the player travels on); otherwise the model stands idle.
//
// The player's placement runs below the line between the waypoints on sit and slide legs
// (Player::placementDrop), and that position carries the weapon socket and the camera point
// with it. The model, whose pivot is at its soles, is lifted back by the same amount, so its
// feet stay on the route's surface while its clips crouch the body down to the gun.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class Player;

class PlayerModel : public engine::Component {
 public:
  // Found at creation.
  engine::Ref<Player> player;             // on the same object
  engine::Ref<engine::Transform> model;   // child "Model", pivot at its soles
  engine::Ref<engine::Animator> animator;  // on the model

  void Awake() override;
  /// After the player has placed itself this frame: the model's lift and the animator's
  /// parameters (read by the animator on the next frame).
  void LateUpdate() override;

 private:
  engine::Animator::ParameterId movement_, moving_;
  engine::Vector3 restPosition_;  // the model's local position in the template
  float playSpeed_ = 1;           // the animator's speed in the template
};

}  // namespace game
