// Sums every playing voice into interleaved stereo float samples at 48 kHz.
//
// Threads: the main thread starts, changes and stops voices; the audio device's thread
// pulls samples with Mix. Both take one mutex; the main thread holds it for a few
// assignments, Mix for one buffer's worth of mixing (typically 512 frames, tens of
// microseconds). Mix never allocates and never frees: a voice's clip reference is dropped
// on the main thread (by Play, Stop or DestroyVoice), never by the mixing thread.
//
// Each voice plays one clip: linear-interpolation resampling at its pitch (playback rate),
// times its volume; the sum is scaled by the master volume and soft-clipped, so that loud
// moments bend smoothly towards ±1 instead of wrapping or cracking. Below kSoftClipKnee the
// output is exactly the sum.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;  // frames per second
  static constexpr int kChannels = 2;        // interleaved left, right
  /// Output magnitude up to which mixing is linear; above it the soft clip bends towards 1.
  static constexpr float kSoftClipKnee = 0.75f;
  /// Pitch is clamped into this range (a rate of 0 would hold a voice forever).
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 16.0f;
  /// A sound cut off by Play (restart), Stop or Pause fades out over this many frames
  /// (2 ms) instead of jumping to silence, which would click. Unit: frames.
  static constexpr int kDeclickFrames = 96;

  /// A voice slot; stale once destroyed (generation mismatch), zero generation = none.
  struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
  };

  struct VoiceState {
    bool playing = false;  // started, not stopped, not ended (true while paused too)
    bool paused = false;
    double time = 0;       // position in the clip, s (0 once stopped or ended)
  };

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // --- main thread ---
  VoiceId CreateVoice();
  /// Stops and frees the voice; the id (and every copy) goes stale.
  void DestroyVoice(VoiceId voice);
  /// Plays clip from its start (restarting if it was playing, unpausing). A null or empty
  /// clip stops the voice instead.
  void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop);
  /// volume 0-1 and pitch kMinPitch-kMaxPitch (out of range values are clamped); take
  /// effect from the next mixed sample.
  void SetParams(VoiceId voice, float volume, float pitch, bool loop);
  void Stop(VoiceId voice);
  void SetPaused(VoiceId voice, bool paused);
  VoiceState State(VoiceId voice) const;
  /// Whether anybody hears the mix (default true; AudioSystem says false without a device
  /// or with one that plays to nowhere). Unheard, Play leaves a lazily made clip
  /// unsynthesized, since Advance reads no sample; such a voice stays silent in Mix until
  /// it is played again.
  void SetHeard(bool heard) { heard_ = heard; }
  /// Gain of the whole mix, 0-1 (default 1).
  void SetMasterVolume(float volume);
  float masterVolume() const;

  // --- any thread (the device's) ---
  /// Writes the next frames (frames * kChannels floats) to out and advances every playing
  /// voice by as many frames times its pitch.
  void Mix(float* out, int frames) noexcept;
  /// What Mix does to the voices, for output nobody hears: positions, ends, loops and
  /// fade-outs move on exactly as if mixed, and no sample is read.
  void Advance(int frames) noexcept;

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // released on the main thread only
    const float* data = nullptr;            // clip's samples, read by Mix
    size_t count = 0;
    double position = 0;                    // in samples
    float volume = 1, pitch = 1;
    bool loop = false, playing = false, paused = false, used = false;
    float tail = 0;       // last output of a cut-off sound, fading out
    int tailLeft = 0;     // frames of that fade still to mix
    uint32_t generation = 1;
  };
  Voice* Find(VoiceId id);  // under mutex_
  static void CutOff(Voice& v);  // under mutex_: starts the fade-out of what v plays now
  /// Under mutex_: moves every voice on by frames, adding their sound to out when kMixing.
  template <bool kMixing>
  void Run(float* out, int frames) noexcept;
  const Voice* Find(VoiceId id) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> free_;
  float master_ = 1;
  bool heard_ = true;  // main thread only
};

}  // namespace engine
