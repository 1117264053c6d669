#include "common/ProjectSettings.h"

#include "engine/core/Time.h"

namespace game {

void ProjectSettings::Awake() {
  // A second one in the scene neither registers nor leaves.
  if (!engine::SceneSingleton<ProjectSettings>::Register(*this, engine::DuplicatePolicy::IgnoreDuplicate)) return;
  CopyToStatics();
}

void ProjectSettings::Update() {
  // Unscaled: edits reach the statics within a second even while the game is paused.
  timer += engine::Time::unscaledDeltaTime();
  if (timer > 1.0f) {
    timer = 0;
    CopyToStatics();
  }
}

}  // namespace game
