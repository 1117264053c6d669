// A sound as mono float samples at the mixer's rate (48 kHz), shared and immutable once
// made. Clips come from the sound list (data/sounds.json, see SoundSynth.h) through the
// asset loader registered by RegisterAudioComponents:
//
//   std::string error;
//   auto shot = assets.Get<AudioClip>("shoot");   // the clip, or a LoadError saying why not
//
// Tests and tools may also make one from samples directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// Sample rate of every clip and of the mixer. Unit: samples per second.
  static constexpr int kSampleRate = 48000;

  /// samples: mono, nominally within [-1, 1].
  AudioClip(std::string name, std::vector<float> samples);

  const std::string& name() const { return name_; }
  std::span<const float> samples() const { return samples_; }
  size_t sampleCount() const { return samples_.size(); }
  /// Playing time at pitch 1. Unit: s.
  float length() const { return static_cast<float>(samples_.size()) / kSampleRate; }

 private:
  std::string name_;
  std::vector<float> samples_;
};

}  // namespace engine
