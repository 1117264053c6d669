#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Not awoken yet on an active object: an earlier component's Awake is switching this one
  // while the activation pass is under way; that pass runs its Awake, then its OnEnable.
  if (!gameObject_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    RunEnable();
  } else {
    RunDisable();
  }
}

void Component::RunAwake() {
  if (awoken_) return;
  awoken_ = true;
  Awake();
}

void Component::RunEnable() {
  if (running_ || !enabled_) return;
  running_ = true;
  OnEnable();
  if (!running_) return;  // disabled itself in OnEnable
  World& world = gameObject_->world();
  if (!started_) {
    if (!startQueued_) {
      startQueued_ = true;
      world.QueueStart(*this);
    }
  } else {
    world.AddToStepLists(*this);
  }
}

void Component::RunDisable() {
  if (!running_) return;
  running_ = false;
  gameObject_->world().RemoveFromStepLists(*this);
  OnDisable();
}

void Component::StartRoutine(Routine routine) {
  if (!gameObject_->activeInHierarchy()) {
    Log::Warning("Routine not started: object \"", gameObject_->name, "\" is inactive");
    return;
  }
  gameObject_->world().routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { gameObject_->world().routines().StopAll(*this); }

}  // namespace engine
