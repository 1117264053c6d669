// Every game sound, played by name: the registry of named sounds that lives for the whole
// run, one audio source per sound (so a sound never overlaps itself), and two small
// components that play a named sound from scene data. The manager also plays the music
// loop of the level kind (LevelMusic.h) on a source of its own, and applies the player's
// sound settings: sound off mutes every sound, the music volume scales the music only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SceneLevelType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

struct Sound {
  std::string name;  // compared exactly (case-sensitive)
  std::shared_ptr<const engine::AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  engine::Ref<engine::AudioSource> source;  // made at start-up

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("name", &Sound::name)
        .Field("clip", &Sound::clip)
        .Field("volume", &Sound::volume)
        .Field("pitch", &Sound::pitch)
        .Field("loop", &Sound::loop);
  }
};

class AudioManager : public engine::Component {
 public:
  std::vector<Sound> sounds;  // designer order; the first of equal names wins

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("sounds", &AudioManager::sounds);
  }

  /// The live manager, or nullptr.
  static AudioManager* instance() { return engine::SceneSingleton<AudioManager>::Get(); }

  /// Plays the named sound from its start (restarting it when it is playing).
  void Play(const std::string& name);
  void Stop(const std::string& name);
  /// Sets the named sound's pitch, for this and later plays.
  void Pitch(const std::string& name, float pitch);

  /// The slot of the named sound, or -1; slots stay valid while this manager lives.
  int IndexOf(std::string_view name) const;
  /// Plays / pitches the sound in a slot from IndexOf (out of range: nothing).
  void Play(int index);
  void Pitch(int index, float pitch);

  /// Loops the music of a level kind at PlayerSettings' musicVolume; the loop of that kind
  /// goes on when it already plays. With sound off nothing plays until sound is on again.
  void PlayMusic(SceneLevelType kind);
  /// Applies PlayerSettings::Current() at once: the mix's master volume is 1 with sound on
  /// and 0 with it off (every sound, music included, is silent), the music stops with sound
  /// off and comes back with it on, and plays at musicVolume (0-1).
  void ApplySettings();
  /// The music's source (made in Awake; nullptr before), valid while this manager lives.
  engine::AudioSource* musicSource() const;
  /// The kind whose music is wanted (the last PlayMusic).
  SceneLevelType musicKind() const { return musicKind_; }

  void Awake() override;

 private:
  Sound* Find(const std::string& name);
  engine::AudioSource* SourceAt(int index) const;
  void StartMusicSource();

  engine::Ref<engine::AudioSource> music_;
  SceneLevelType musicKind_ = SceneLevelType::Nothing;
  bool musicWanted_ = false;
  bool musicStarted_ = false;  // music_ plays the clip of musicKind_
};

/// A sound that code plays often, looked up by name once per manager instead of at every
/// play. An unknown name warns at each play, as AudioManager::Play(name) does.
///
///   SoundRef shot{"shoot"};  ...  shot.Play();
class SoundRef {
 public:
  SoundRef() = default;
  explicit SoundRef(std::string name) : name_(std::move(name)) {}

  /// Play / set the pitch through the live manager; nothing without one.
  void Play();
  void Pitch(float pitch);
  const std::string& name() const { return name_; }

 private:
  /// The live manager, with index_ resolved for it.
  AudioManager* Resolve();

  std::string name_;
  engine::Ref<AudioManager> resolvedIn_;
  int index_ = -1;
};

/// Plays a named sound at its first frame, or from an animation event ("SoundPlay").
class PlaySound : public engine::Component {
 public:
  std::string _soundName;
  bool _animEvent = false;  // play from an animation event instead of the first frame
  int32_t _maxTicks = 0;    // most plays through SoundPlay; 0 = no limit
  int32_t _tick = 0;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("_soundName", &PlaySound::_soundName)
        .Field("_animEvent", &PlaySound::_animEvent)
        .Field("_maxTicks", &PlaySound::_maxTicks);
  }

  void SoundPlay();

  void Start() override;
  void OnAnimationEvent(const std::string& function) override;
};

/// Plays a named sound the first time an enemy bumps into this object.
class HitSound : public engine::Component {
 public:
  std::string _soundName;
  bool _hitted = false;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("_soundName", &HitSound::_soundName);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
