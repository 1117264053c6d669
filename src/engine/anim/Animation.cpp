/*
 * Runs one clip at a time on the frame clock: each Update advances the time, collects the events
 * passed, writes the pose and finally sends the events. Starting a clip only resets the state, so
 * its first pose and events come with the next Update. Stopping just drops the clip and leaves the
 * pose alone.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

bool NameMatches(const AnimationClip& c, std::string_view name) {
  // "a/b/Pop" answers to its full name or to "Pop", but not to "b/Pop".
  if (c.name == name) return true;
  size_t slash = c.name.rfind('/');
  return slash != std::string::npos && std::string_view(c.name).substr(slash + 1) == name;
}

}  // namespace

bool Animation::Begin(std::shared_ptr<const AnimationClip> c) {
  // Refused before anything is touched, so a clip already playing carries on.
  if (!c) return false;
  playing_ = std::move(c);
  time_ = prev_ = 0;
  fresh_ = true;
  return true;
}

bool Animation::Play() { return Begin(clip); }

bool Animation::Play(std::string_view name) {
  // The default clip wins over a listed one that matches too; among the listed, the first match is
  // taken.
  if (clip && NameMatches(*clip, name)) return Begin(clip);
  for (const auto& c : clips)
    if (c && NameMatches(*c, name)) return Begin(c);
  Log::Warning(engine::LogCategory::Anim, "Animation on \"", gameObject().name, "\": no clip \"", name, "\"");
  return false;
}

void Animation::Stop() { playing_ = nullptr; }

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

bool Animation::Wraps() const {
  switch (wrapMode) {
    // Reads playing_, so a clip must be playing when this is called.
    case AnimationWrapMode::Default: return playing_->loop;
    case AnimationWrapMode::Loop: return true;
    case AnimationWrapMode::Once:
    case AnimationWrapMode::ClampForever: return false;
  }
  return false;
}

void Animation::Update() {
  if (!playing_) return;
  // Held so that a handler replacing the clip or calling Stop cannot free it under us.
  std::shared_ptr<const AnimationClip> c = playing_;
  bool wrap = Wraps();
  float dt = Time::deltaTime();
  prev_ = time_;
  if (std::isfinite(dt) && dt > 0) time_ += dt;
  // A clamped clip passes its events once: after its end the range is empty.
  double from = wrap ? prev_ : std::min<double>(prev_, c->length);
  // With a length of 1, a step from 0.9 to 1.1 covers 0.9 to 1, and the next one 1 to 1.
  double to = wrap ? time_ : std::min<double>(time_, c->length);
  pendingEvents_.clear();
  c->ForEachEventPassed(from, to, fresh_, wrap, [&](const AnimationEventKey& e) { pendingEvents_.push_back(e.function); });
  fresh_ = false;

  pose_.BeginPose();
  pose_.Accumulate(pose_.Bind(gameObject(), c), c->LocalTime(time_, wrap), 1);
  pose_.Apply();

  bool ends = !wrap && time_ >= c->length &&
              (wrapMode == AnimationWrapMode::Once ||
               (wrapMode == AnimationWrapMode::Default && !c->loop));
  if (ends && playing_ == c) playing_ = nullptr;

  // Sent last, so a handler may call Play(): the new clip's time and fresh mark are not
  // overwritten by the rest of this step.
  SendAnimationEvents(gameObject(), pendingEvents_, receivers_);
}

}  // namespace engine
