// Plays one clip at a time through the world's AudioSystem (see AudioSystem.h), in the
// manner of a familiar engine's audio source:
//
//   auto* source = object->AddComponent<AudioSource>();
//   source->clip = assets.Get<AudioClip>("coin").value_or(nullptr);
//   source->Play();
//
// Sound is not positioned: every source plays at its volume on both channels. The fields
// may be changed at any time; they reach a playing sound in the frame's render phase.
// Without an AudioSystem in the world (some tool and test worlds) Play does nothing and
// says so once.
#pragma once

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;  // what Play plays; null plays nothing
  float volume = 1;        // 0-1
  float pitch = 1;         // playback rate (2 = an octave up and half as long), 0.01-16
  bool loop = false;       // start again at the end, seamlessly
  bool playOnAwake = true; // Play each time the source becomes enabled and active, if it has a clip

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
  }

  AudioSource() = default;
  ~AudioSource() override;

  /// Plays clip from its start (restarting it when it plays or is paused). Ignored, with
  /// a warning, while the source is disabled or its object inactive.
  void Play();
  /// Stops and rewinds to the start.
  void Stop();
  /// Holds the sound where it is; UnPause continues from there. isPlaying() reads false
  /// while paused.
  void Pause();
  void UnPause();
  /// Playing and not paused; false again once a non-looping clip has played to its end.
  bool isPlaying() const;
  /// Position in the clip. Unit: s of clip time (at pitch 2 it runs twice as fast as real
  /// time); 0 when stopped or ended.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  /// Binds to the world's audio system and takes a voice on first use; false without one.
  bool EnsureVoice();

  AudioSystem* system_ = nullptr;  // non-owning: the world destroys its objects before its systems
  AudioMixer::VoiceId voice_;
};

}  // namespace engine
