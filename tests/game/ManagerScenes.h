// Game-manager tests over a small campaign: scenes "L0", "L1", ... each made of a level the
// test builds and a UI root, and a live manager over the first few of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "LevelBuilder.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameManager.h"

namespace game_testing {

using LevelScene = std::function<void(LevelBuilder&)>;
using UiRoot = std::function<engine::GameObject*(engine::World&)>;

/// Scenes named "L" and one digit load as buildLevel's level beside makeUi's root; any
/// other name fails to load.
inline void SetLevelScenes(engine::World& world, LevelScene buildLevel, UiRoot makeUi) {
  world.SetSceneLoader([buildLevel, makeUi](engine::World& w, const std::string& name)
                           -> engine::Result<std::vector<engine::GameObject*>, engine::LoadErrors> {
    if (name.size() != 2 || name[0] != 'L') return engine::LoadError{"", "", "no scene " + name};
    LevelBuilder b(w, "Level " + name);
    buildLevel(b);
    return std::vector<engine::GameObject*>{b.root, makeUi(w)};
  });
}

/// A live manager over "L0".."L<levelCount - 1>" once its first level has loaded (two 60 fps
/// frames). The account is stored first at savedLevel with 10 coins; none when savedLevel < 0.
inline game::GameManager& StartManagerOverLevels(engine::World& world, int savedLevel, int levelCount) {
  if (savedLevel >= 0) engine::Prefs::SetString("save", "{\"level\": " + std::to_string(savedLevel) + ", \"coins\": 10}");
  engine::GameObject* o = world.CreateDormantObject("GameManager");
  auto* gm = o->AddComponent<game::GameManager>();
  for (int i = 0; i < levelCount; ++i) gm->levels.push_back({"L" + std::to_string(i), game::SceneLevelType::Nothing});
  world.MakeLive(*o);
  for (int i = 0; i < 2; ++i) world.Step(1.0 / 60.0);  // Start loads the level; the load lands at the end of that frame
  return *gm;
}

}  // namespace game_testing
