// Registers the animation components (Animator, Animation), the loaders of AnimationClip
// (data/animations/clips/NAME.json) and AnimatorController
// (data/animations/controllers/NAME.json), and their validator kinds. Call once at
// start-up, before loading data that uses them; calling again changes nothing.
#pragma once

namespace engine {

void RegisterAnimComponents();

}  // namespace engine
