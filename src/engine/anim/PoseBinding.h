// The link between clips and the objects one Animator or Animation drives (internal).
//
// Bind resolves each curve of a clip once: its path below the animated object, and the
// Image for colour and alpha curves. Each frame a player samples one or more bound clips with
// weights (Accumulate) and writes the blended pose (Apply). Targets are held by weak
// handles: a destroyed target is skipped, never touched.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace engine {

class PoseBinding {
 public:
  /// Index of clip's binding below root, resolving it on first use. Paths that name no
  /// object, and colour curves on objects without an Image, log one warning here and
  /// are left out.
  int Bind(GameObject& root, std::shared_ptr<const AnimationClip> clip);
  /// Forgets every binding (the controller changed, or the hierarchy did: call and bind again).
  void Clear();

  /// Starts a pose: nothing accumulated.
  void BeginPose();
  /// Adds the clip of binding sampled at localTime (seconds inside the clip) with weight
  /// (0..1]. Several clips blend by their weights: positions, scales and colours linearly,
  /// rotations by slerp, activity by the heaviest contribution.
  void Accumulate(int binding, float localTime, float weight);
  /// Writes the pose. A property whose weights add up to less than 1 (one side of a
  /// cross-fade does not animate it) blends from the value it holds now.
  void Apply();

 private:
  struct Slot {
    Ref<GameObject> object;
    Ref<Image> image;  // for ImageColor and ImageAlpha
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    float weight = 0;      // accumulated this pose
    float heaviest = 0;    // the largest single weight (activity)
    Vector4 value;
    Quaternion rotation;
  };
  struct Channel {
    const AnimationCurve* curve;  // non-owning: inside Binding::clip
    int slot;
  };
  struct Binding {
    std::shared_ptr<const AnimationClip> clip;  // keeps the curves alive
    std::vector<Channel> channels;
  };

  int SlotFor(GameObject& target, AnimatedProperty property, Image* image);

  std::vector<Slot> slots_;
  std::vector<Binding> bindings_;
  std::vector<int> touched_;  // slots accumulated in this pose, in first-touch order
};

/// Calls OnAnimationEvent(function) on every component of target for each function in
/// order. The receivers are gathered first into scratch (reused): a handler may add or
/// destroy components or swap the clip being played, which is also why the names are
/// copies rather than views into the clip.
void SendAnimationEvents(GameObject& target, const std::vector<std::string>& functions,
                         std::vector<Ref<Component>>& scratch);

}  // namespace engine
