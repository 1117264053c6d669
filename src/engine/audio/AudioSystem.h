// The world's sound back end: owns the mixer every AudioSource plays through and, in
// windowed runs, the audio device that pulls from it.
//
//   AudioSystem::Of(world, /*openDevice=*/true);   // once at start-up, before the first frame
//
// With a device, the device's thread pulls samples and voices advance in real time. When
// the device cannot be opened the system logs one line ("Audio device not available:
// <reason>; the game goes on silent") and carries on as if headless. Headless (openDevice
// false, or no device) each frame's render phase advances the voices by the frame's
// unscaled length without mixing them (AudioMixer::Advance): sources move on like a device
// would, independent of the time scale (a paused game, time scale 0, still lets a sound
// end), so isPlaying() ends after a clip's length in real time. SDL's dummy driver, which
// plays to nowhere, is advanced the same way from its own thread (see AudioDevice).
//
// Each render phase also passes every source's volume, pitch and loop fields to its
// voice, so game code may simply assign them.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace engine {

class AudioDevice;
class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  /// The world's audio system, created and added on first use (openDevice counts only
  /// then). Call at start-up or between frames, never from inside a system phase.
  static AudioSystem& Of(World& world, bool openDevice);
  /// The current world's audio system, or nullptr.
  static AudioSystem* Current();

  AudioSystem(World& world, bool openDevice);
  ~AudioSystem() override;

  AudioMixer& mixer() { return mixer_; }
  /// True when a device pulls the mix; false headless or when it could not be opened.
  bool hasDevice() const { return device_ != nullptr; }

  /// Syncs source fields; without a device advances the mix by the frame's unscaled time.
  void Render() override;

  // Internal (AudioSource): sources with a voice, so their fields reach it each frame.
  void AddSource(AudioSource& source);
  void RemoveSource(AudioSource& source);

 private:
  World& world_;  // the world that owns this system
  AudioMixer mixer_;
  std::unique_ptr<AudioDevice> device_;  // after mixer_: closed (callback stopped) first
  std::vector<AudioSource*> sources_;    // non-owning; each source removes itself when deleted
  double pendingFrames_ = 0;             // fraction of a frame carried to the next frame
};

}  // namespace engine
