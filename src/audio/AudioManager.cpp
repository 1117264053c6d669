/*
 * Builds one audio source per configured sound at start-up and serves play, stop and pitch
 * requests by name or slot. Music requests and settings changes both end in ApplySettings, which
 * decides from the wanted kind and the sound switch whether the loop starts or stops. SoundRef
 * caches a slot per manager to spare the name search, while the two components at the end play by
 * name from scene events.
 */
#include "audio/AudioManager.h"

#include "audio/LevelMusic.h"
#include "common/PlayerSettings.h"
#include "common/TagManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"

namespace game {

void AudioManager::Awake() {
  // A refused duplicate leaves before it makes any source, so its sounds are not set up a second
  // time.
  if (!engine::SceneSingleton<AudioManager>::Register(*this, engine::DuplicatePolicy::DestroyDuplicate,
                                                      engine::SingletonLifetime::Persistent))
    return;
  for (Sound& s : sounds) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = s.clip;
    source->volume = s.volume;
    source->pitch = s.pitch;
    source->loop = s.loop;
    s.source = source;
  }
  auto* music = gameObject().AddComponent<engine::AudioSource>();
  music->playOnAwake = false;
  music->loop = true;
  music_ = music;
  // Comes after music_ is set, because ApplySettings returns early without a source. Music asked
  // for before this point starts here.
  ApplySettings();
}

engine::AudioSource* AudioManager::musicSource() const { return music_.get(); }

void AudioManager::PlayMusic(SceneLevelType kind) {
  // musicWanted_ is tested too because musicKind_ starts as Nothing: without it, a first request
  // for Nothing would look already served.
  if (musicWanted_ && musicKind_ == kind) return;
  musicWanted_ = true;
  musicKind_ = kind;
  musicStarted_ = false;
  ApplySettings();
}

void AudioManager::ApplySettings() {
  const PlayerSettingsValues& settings = PlayerSettings::Current();
  // Set before the check for a music source, so the sound switch works even while there is none.
  if (engine::AudioSystem* system = engine::AudioSystem::Current())
    system->mixer().SetMasterVolume(settings.soundOn ? 1.0f : 0.0f);
  engine::AudioSource* music = music_.get();
  if (!music) return;
  music->volume = settings.musicVolume;
  if (!settings.soundOn) {
    // Stopped rather than only muted: no loop to synthesize or mix while nobody hears it.
    music->Stop();
    // Cleared so that turning sound on again reaches StartMusicSource. While it stays true, a
    // volume change leaves the running loop alone.
    musicStarted_ = false;
  } else if (musicWanted_ && !musicStarted_) {
    StartMusicSource();
  }
}

void AudioManager::StartMusicSource() {
  engine::AudioSource* music = music_.get();
  music->clip = LevelMusic::Clip(musicKind_);
  music->Play();
  musicStarted_ = true;
}

Sound* AudioManager::Find(const std::string& name) {
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  engine::Log::Warning(engine::LogCategory::Audio, "Звук: " + name + " не найден!");
  return nullptr;
}

void AudioManager::Play(const std::string& name) {
  if (Sound* s = Find(name))
    if (engine::AudioSource* source = s->source.get()) source->Play();
}

void AudioManager::Stop(const std::string& name) {
  if (Sound* s = Find(name))
    if (engine::AudioSource* source = s->source.get()) source->Stop();
}

void AudioManager::Pitch(const std::string& name, float pitch) {
  if (Sound* s = Find(name))
    if (engine::AudioSource* source = s->source.get()) source->pitch = pitch;
}

int AudioManager::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < sounds.size(); ++i)
    if (sounds[i].name == name) return static_cast<int>(i);
  return -1;
}

// The range check also covers the -1 that IndexOf gives for an unknown name.
engine::AudioSource* AudioManager::SourceAt(int index) const {
  return index >= 0 && index < static_cast<int>(sounds.size()) ? sounds[index].source.get() : nullptr;
}

void AudioManager::Play(int index) {
  if (engine::AudioSource* source = SourceAt(index)) source->Play();
}

void AudioManager::Pitch(int index, float pitch) {
  if (engine::AudioSource* source = SourceAt(index)) source->pitch = pitch;
}

AudioManager* SoundRef::Resolve() {
  AudioManager* audio = AudioManager::instance();
  // Searches again only when the live manager differs from the cached one, since a slot means
  // nothing in another manager's list. A failed search is kept as -1 as well.
  if (audio && resolvedIn_.get() != audio) {
    resolvedIn_ = audio;
    index_ = audio->IndexOf(name_);
  }
  return audio;
}

void SoundRef::Play() {
  AudioManager* audio = Resolve();
  if (!audio) return;
  if (index_ < 0)
    audio->Play(name_);  // says that it is missing
  else
    audio->Play(index_);
}

void SoundRef::Pitch(float pitch) {
  AudioManager* audio = Resolve();
  if (!audio) return;
  if (index_ < 0)
    audio->Pitch(name_, pitch);
  else
    audio->Pitch(index_, pitch);
}

void PlaySound::Start() {
  if (_animEvent) return;
  if (AudioManager* audio = AudioManager::instance()) audio->Play(_soundName);
}

void PlaySound::SoundPlay() {
  AudioManager* audio = AudioManager::instance();
  if (!audio) return;
  // With _maxTicks 2 the first two calls play and later ones do nothing; a negative limit plays
  // nothing. Calls made without a manager return above and use up no tick.
  if (_maxTicks == 0) {
    audio->Play(_soundName);
  } else if (_tick < _maxTicks) {
    audio->Play(_soundName);
    ++_tick;
  }
}

void PlaySound::OnAnimationEvent(const std::string& function) {
  if (function == "SoundPlay") SoundPlay();
}

void HitSound::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (_hitted || !other || !other->CompareTag(TagManager::TagEnemy)) return;
  if (AudioManager* audio = AudioManager::instance()) audio->Play(_soundName);
  // Set even when no manager was there to play, so the first enemy contact uses up the sound
  // either way.
  _hitted = true;
}

}  // namespace game
