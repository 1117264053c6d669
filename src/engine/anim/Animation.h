// Plays single clips on its object, without a state machine: UI effects, pick-ups,
// doors. Shares its clip format and curve targets with Animator.
//
//   auto* pop = badge->AddComponent<Animation>();
//   pop->clip = assets.Get<AnimationClip>("ui/Pop").value_or(nullptr);   // plays when enabled
//   pop->Play("ui/Shake");                                      // one of pop->clips
//
// Evaluated in Update with scaled time. With playAutomatically the default clip starts
// from its beginning each time the component becomes enabled and active (so an effect
// object switched on replays its effect). Clip events reach OnAnimationEvent of the
// object's components, as with Animator.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseBinding.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace engine {

/// What happens at the end of a clip. Default follows the clip's own loop flag.
/// Once: the last pose is written and playing stops. Loop: wraps to the start.
/// ClampForever: holds the last pose and keeps "playing" (events do not repeat).
enum class AnimationWrapMode : uint8_t { Default, Once, Loop, ClampForever };

inline std::span<const EnumEntry<AnimationWrapMode>> EnumValueNames(AnimationWrapMode) {
  static constexpr EnumEntry<AnimationWrapMode> entries[] = {{"Default", AnimationWrapMode::Default},
                                                              {"Once", AnimationWrapMode::Once},
                                                              {"Loop", AnimationWrapMode::Loop},
                                                              {"ClampForever", AnimationWrapMode::ClampForever}};
  return entries;
}

class Animation : public Component {
 public:
  /// The default clip (Play() and playAutomatically).
  std::shared_ptr<const AnimationClip> clip;
  /// More clips Play(name) can pick; the default clip need not be listed.
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  bool playAutomatically = true;
  AnimationWrapMode wrapMode = AnimationWrapMode::Default;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode);
  }

  /// Plays the default clip from its start; false (nothing changes) without one.
  bool Play();
  /// Plays the clip named name (its asset name "ui/Pop", or only the last part "Pop")
  /// from its start; false with a warning when neither the default clip nor clips has it.
  bool Play(std::string_view name);
  /// Stops where it is: the pose written last stays.
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  /// The clip playing, or nullptr.
  const AnimationClip* playingClip() const { return playing_.get(); }
  /// Seconds since the playing clip started (unwrapped).
  float time() const { return static_cast<float>(time_); }

  /// Resolves the curve targets again (after the hierarchy below changed).
  void Rebind() { pose_.Clear(); }

  void OnEnable() override;
  void Update() override;

 private:
  bool Begin(std::shared_ptr<const AnimationClip> c);
  bool Wraps() const;

  std::shared_ptr<const AnimationClip> playing_;
  double time_ = 0, prev_ = 0;  // seconds since the clip started
  bool fresh_ = false;
  PoseBinding pose_;
  std::vector<std::string> pendingEvents_;  // reused each frame
  std::vector<Ref<Component>> receivers_;
};

}  // namespace engine
