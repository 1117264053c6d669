#include "common/PrefabManager.h"

#include "engine/core/World.h"

namespace game {

void PrefabManager::Awake() {
  if (!instance_) {
    instance_ = this;
  } else if (instance_.get() != this) {
    engine::Destroy(&gameObject());
  }
  engine::DontDestroyOnLoad(gameObject());
}

}  // namespace game
