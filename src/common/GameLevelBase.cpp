/*
 * Gives callers one reachable level through Current(): the component that registers first in Awake
 * holds that place, and a later one stays alive but unregistered.
 */
#include "common/GameLevelBase.h"

#include "engine/core/Log.h"
#include "engine/core/SceneSingleton.h"

namespace game {

GameLevelBase* GameLevelBase::Current() { return engine::SceneSingleton<GameLevelBase>::Get(); }

void GameLevelBase::Awake() {
  if (engine::SceneSingleton<GameLevelBase>::Register(*this, engine::DuplicatePolicy::IgnoreDuplicate)) return;
  // Current() can be null, hence the "?" fallback in the message.
  const GameLevelBase* first = Current();
  engine::Log::Warning(engine::LogCategory::Game, "A second level \"", gameObject().name, "\" in scene \"",
                       gameObject().world().sceneName(), "\": traps and scripted outcomes go to \"",
                       first ? first->gameObject().name : std::string("?"), "\"");
}

}  // namespace game
