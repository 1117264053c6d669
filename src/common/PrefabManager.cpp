/*
 * Instanse() can return this component only after its Awake has run, so look it up later.
 */
#include "common/PrefabManager.h"

#include "engine/core/World.h"

namespace game {

void PrefabManager::Awake() {
  engine::SceneSingleton<PrefabManager>::Register(*this, engine::DuplicatePolicy::DestroyDuplicate,
                                                  engine::SingletonLifetime::Persistent);
}

}  // namespace game
