#include "common/GameLevelBase.h"

#include "engine/core/SceneSingleton.h"

namespace game {

GameLevelBase* GameLevelBase::Current() { return engine::SceneSingleton<GameLevelBase>::Get(); }

void GameLevelBase::Awake() {
  engine::SceneSingleton<GameLevelBase>::Register(*this, engine::DuplicatePolicy::IgnoreDuplicate);
}

}  // namespace game
