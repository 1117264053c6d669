#include "player/PlayerModel.h"

#include "engine/core/Log.h"
#include "player/Player.h"

namespace game {

void PlayerModel::Awake() {
  player = GetComponent<Player>();
  model = transform().Find("Model");
  animator = model ? model->gameObject().GetComponent<engine::Animator>() : nullptr;
  if (!player || !model)
    engine::Log::Warning(engine::LogCategory::Game, "PlayerModel on \"", gameObject().name,
                         "\" needs a Player beside it and a \"Model\" child: the model is left as it is");
  if (engine::Animator* a = animator.get()) {
    movement_ = a->FindParameter("Movement");
    moving_ = a->FindParameter("Moving");
    playSpeed_ = a->speed;
  }
  if (engine::Transform* m = model.get()) restPosition_ = m->localPosition();
}

void PlayerModel::LateUpdate() {
  Player* p = player.get();
  engine::Transform* m = model.get();
  if (!p || !m) return;
  // The drop is along the world's down axis, whatever way the player faces.
  m->SetPosition(transform().TransformPoint(restPosition_) + engine::Vector3::up() * p->placementDrop);
  if (engine::Animator* a = animator.get()) {
    const bool holdingLowPose = !p->travelling && p->placementDrop > 0;
    a->SetInteger(movement_, static_cast<int>(p->movementType));
    a->SetBool(moving_, p->travelling || holdingLowPose);
    // A crouch or slide held at a waypoint stands still rather than stepping on the spot.
    a->speed = holdingLowPose ? 0 : playSpeed_;
  }
}

}  // namespace game
