// A sound as mono float samples at the mixer's rate (48 kHz), shared and immutable once
// made. Clips come from the sound list (data/sounds.json, see SoundSynth.h) through the
// asset loader registered by RegisterAudioComponents:
//
//   std::string error;
//   auto shot = assets.Get<AudioClip>("shoot");   // the clip, or a LoadError saying why not
//
// Tests and tools may also make one from samples directly. A clip of the sound list is
// synthesized on first use of its samples (its first Play), not when it is loaded: a level
// names every sound it might make, and most of them are not heard in its first seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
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
  /// A clip whose samples synthesize() makes on the first call of samples(); it must
  /// return sampleCount of them (more are cut off, missing ones are silence).
  AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> synthesize);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  /// The samples; the first call on a lazily made clip synthesizes them (safe from any
  /// thread, but the mixer asks on the main thread, when the clip is played).
  std::span<const float> samples() const;
  /// Known without synthesizing.
  size_t sampleCount() const { return count_; }
  /// Playing time at pitch 1. Unit: s.
  float length() const { return static_cast<float>(count_) / kSampleRate; }

 private:
  std::string name_;
  size_t count_;
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> synthesize_;  // emptied once it has run
  mutable std::once_flag made_;
};

}  // namespace engine
