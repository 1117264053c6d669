// Shared helpers of the audio tests: clips made from formulas, a headless world with an
// audio system, and mixing pulled by hand.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace audio_test {

/// amplitude * sin(2 pi f t + phase), seconds long.
inline std::shared_ptr<const engine::AudioClip> SineClip(float hz, float seconds, float amplitude, float phase = 0.25f) {
  const int n = static_cast<int>(std::lround(seconds * engine::AudioClip::kSampleRate));
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i)
    s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / engine::AudioClip::kSampleRate + phase));
  return std::make_shared<engine::AudioClip>("sine", std::move(s));
}

/// Sign changes of a mono signal.
inline int ZeroCrossings(const std::vector<float>& mono) {
  int n = 0;
  for (size_t i = 1; i < mono.size(); ++i) n += (mono[i - 1] < 0) != (mono[i] < 0);
  return n;
}

/// A world with a headless audio system; sources on objects of their own.
class AudioWorld {
 public:
  /// No device: the test pulls the mix itself (Pull), so it counts as heard.
  AudioWorld() : audio(engine::AudioSystem::Of(world, /*openDevice=*/false)) { audio.mixer().SetHeard(true); }

  engine::AudioSource& Source(std::shared_ptr<const engine::AudioClip> clip, float volume = 1, float pitch = 1,
                              bool loop = false) {
    auto* s = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    s->clip = std::move(clip);
    s->volume = volume;
    s->pitch = pitch;
    s->loop = loop;
    return *s;
  }

  /// The next frames of the mix as left-channel samples (the mix is mono on both sides;
  /// the right channel is checked to match).
  std::vector<float> Pull(int frames) {
    std::vector<float> stereo(static_cast<size_t>(frames) * engine::AudioMixer::kChannels);
    audio.mixer().Mix(stereo.data(), frames);
    std::vector<float> left(frames);
    for (int i = 0; i < frames; ++i) {
      left[i] = stereo[2 * i];
      rightMismatch |= stereo[2 * i] != stereo[2 * i + 1];
    }
    return left;
  }

  engine::World world;
  engine::AudioSystem& audio;
  bool rightMismatch = false;
};

}  // namespace audio_test
