#include "engine/anim/RegisterAnim.h"

#include "engine/anim/AnimationData.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"  // the clip and controller fields load by asset name
#include "engine/data/Validator.h"

namespace engine {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<Animation>("Animation");
  Assets::RegisterLoader<AnimationClip>(animdata::LoadClip);
  Assets::RegisterLoader<AnimatorController>(animdata::LoadController);
  // Validator kinds append to a list: register them once however often this runs.
  static const bool kindsRegistered = [] {
    Validator::RegisterKind(animdata::kClipFolder, ".json", animdata::CheckClipFile);
    Validator::RegisterKind(animdata::kControllerFolder, ".json", animdata::CheckControllerFile);
    return true;
  }();
  (void)kindsRegistered;
}

}  // namespace engine
