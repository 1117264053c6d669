/*
 * Connects a component to one mixer voice. The first Play that has a clip finds the world's
 * AudioSystem, takes a voice and registers the source; until then system_ is null and the other
 * calls do nothing or report silence. Enabling may start the clip, and disabling stops it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::~AudioSource() {
  if (!system_) return;
  system_->RemoveSource(*this);
  system_->mixer().DestroyVoice(voice_);
}

bool AudioSource::EnsureVoice() {
  if (system_) return true;
  // Only a hit is kept: after a failed lookup the next Play looks again, so a system added later
  // is found.
  system_ = gameObject().world().GetSystem<AudioSystem>();
  if (!system_) {
    static bool warned = false;
    if (!warned) Log::Warning(engine::LogCategory::Audio, "AudioSource: no AudioSystem in this world; sounds are not played");
    warned = true;
    return false;
  }
  voice_ = system_->mixer().CreateVoice();
  system_->AddSource(*this);
  return true;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning(engine::LogCategory::Audio, "AudioSource on \"", gameObject().name, "\": cannot play while disabled or inactive");
    return;
  }
  // A null clip returns before a voice is taken and leaves a sound already playing untouched.
  if (!clip || !EnsureVoice()) return;
  system_->mixer().Play(voice_, clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (system_) system_->mixer().Stop(voice_);
}

void AudioSource::Pause() {
  if (system_) system_->mixer().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (system_) system_->mixer().SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  if (!system_) return false;
  AudioMixer::VoiceState s = system_->mixer().State(voice_);
  return s.playing && !s.paused;
}

float AudioSource::time() const {
  return system_ ? static_cast<float>(system_->mixer().State(voice_).time) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
