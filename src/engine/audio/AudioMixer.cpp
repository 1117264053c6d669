/*
 * Mixes the playing voices into one stereo stream. The control calls look a voice up by id under
 * the mutex and change its slot; Run then walks the slots for one buffer, adding leftover fades
 * first and live sound second. Mix scales and soft-clips that sum, while Advance moves the voices
 * on without output. Cutting a sound off stores its current output as a decaying tail, so it must
 * happen before the voice's clip, position or flags change.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// NaN-safe: a NaN from game code becomes lo instead of poisoning the whole mix.
float Clamp(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// Magnitudes above the knee are squeezed into the room left below 1: an input of 1.0 gives 0.75 +
// 0.25 * tanh(1), about 0.94. The sign is put back at the end.
float SoftClip(float x) {
  constexpr float knee = AudioMixer::kSoftClipKnee;
  constexpr float room = 1.0f - knee;
  float a = std::abs(x);
  if (a <= knee) return x;
  // Slope 1 at the knee, so the bend itself adds no edge; approaches 1 asymptotically.
  float bent = knee + room * std::tanh((a - knee) / room);
  return x < 0 ? -bent : bent;
}

}  // namespace

// A slot is reused after its voice is destroyed, so the generation must match too; callers take
// null as nothing to do.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (!id || id.index >= voices_.size()) return nullptr;
  Voice& v = voices_[id.index];
  return v.used && v.generation == id.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

// Computes the sample the voice would output next, as Run does, and keeps it as the fade's
// starting level. With 48 of 96 frames left of a 0.4 tail and 0.3 playing now, the new tail is
// 0.5. A paused voice adds nothing, since its fade began when it was paused.
void AudioMixer::CutOff(Voice& v) {
  if (!v.playing || v.paused || !v.data) return;
  const size_t i = static_cast<size_t>(v.position);
  const float frac = static_cast<float>(v.position - static_cast<double>(i));
  const float next = i + 1 < v.count ? v.data[i + 1] : (v.loop ? v.data[0] : 0.0f);
  const float now = (v.data[i] + (next - v.data[i]) * frac) * v.volume;
  // A fade already running continues under the new one from where it is.
  const float running = v.tailLeft > 0 ? v.tail * static_cast<float>(v.tailLeft) / kDeclickFrames : 0.0f;
  v.tail = now + running;
  v.tailLeft = kDeclickFrames;
}

AudioMixer::VoiceId AudioMixer::CreateVoice() {
  std::lock_guard lock(mutex_);
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // Growing moves the voices while Mix is locked out; their clip data does not move.
    index = static_cast<uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  // The generation outlives the reset of the slot, so ids from earlier owners stay stale.
  uint32_t generation = v.generation;
  v = Voice{};
  v.generation = generation;
  v.used = true;
  return {index, generation};
}

void AudioMixer::DestroyVoice(VoiceId id) {
  std::shared_ptr<const AudioClip> drop;  // freed after unlocking
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  CutOff(*v);
  drop = std::move(v->clip);
  v->used = false;
  v->playing = false;
  v->data = nullptr;
  // Ids of the destroyed voice stop matching here; a wrap to 0 is skipped because 0 marks an id of
  // no voice.
  if (++v->generation == 0) v->generation = 1;
  free_.push_back(id.index);
}

void AudioMixer::Play(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
  const bool usable = clip && clip->sampleCount() > 0;
  // Before locking: a clip's first samples() call synthesizes it, and the device's thread
  // must not wait for that.
  const float* data = usable && heard_ ? clip->samples().data() : nullptr;
  // Declared before the lock, so it is destroyed after it: if this is the clip's last reference,
  // the memory is freed with the mutex released.
  std::shared_ptr<const AudioClip> drop;
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  CutOff(*v);
  drop = std::move(v->clip);
  v->data = data;
  v->count = usable ? clip->sampleCount() : 0;
  v->clip = usable ? std::move(clip) : nullptr;
  v->position = 0;
  v->volume = Clamp(volume, 0, 1);
  v->pitch = Clamp(pitch, kMinPitch, kMaxPitch);
  v->loop = loop;
  v->playing = usable;
  v->paused = false;
}

void AudioMixer::SetParams(VoiceId id, float volume, float pitch, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->volume = Clamp(volume, 0, 1);
    v->pitch = Clamp(pitch, kMinPitch, kMaxPitch);
    v->loop = loop;
  }
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    CutOff(*v);
    v->playing = false;
    v->paused = false;
    v->position = 0;
  }
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id); v && v->playing) {
    // Must precede setting the flag: CutOff ignores a paused voice, which is also why pausing
    // twice starts no second fade.
    if (paused) CutOff(*v);
    v->paused = paused;
  }
}

AudioMixer::VoiceState AudioMixer::State(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  if (!v) return {};
  return {v->playing, v->paused, v->position / AudioClip::kSampleRate};
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = Clamp(volume, 0, 1);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

template <bool kMixing>
void AudioMixer::Run(float* out, int frames) noexcept {
  for (Voice& v : voices_) {
    // Handled ahead of the playing check, so the fade of a stopped or paused voice still runs out.
    if (v.tailLeft > 0) {
      const int k = std::min(frames, v.tailLeft);
      if constexpr (kMixing)
        for (int f = 0; f < k; ++f) {
          const float s = v.tail * static_cast<float>(v.tailLeft - f) / kDeclickFrames;
          out[2 * f] += s;
          out[2 * f + 1] += s;
        }
      v.tailLeft -= k;
    }
    if (!v.playing || v.paused) continue;
    [[maybe_unused]] const float* data = v.data;
    const bool audible = kMixing && data;  // a voice started unheard has no samples
    const size_t n = v.count;
    const double count = static_cast<double>(n);
    const double step = v.pitch;
    [[maybe_unused]] const float gain = v.volume;
    double pos = v.position;
    for (int f = 0; f < frames; ++f) {
      if (audible) {
        const size_t i = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i));
        // Across the loop point the next sample is the clip's first: a seamless wrap.
        const float next = i + 1 < n ? data[i + 1] : (v.loop ? data[0] : 0.0f);
        const float s = (data[i] + (next - data[i]) * frac) * gain;
        out[2 * f] += s;
        out[2 * f + 1] += s;
      }
      pos += step;
      if (pos >= count) {
        if (!v.loop) {
          v.playing = false;
          pos = 0;
          break;
        }
        // One step may pass the end several times: at pitch 16 in a 10-sample clip, 9 + 16 = 25
        // wraps to 5. The position thus stays below count, which keeps data[i] in range.
        pos = std::fmod(pos, count);
      }
    }
    v.position = pos;
  }
}

void AudioMixer::Mix(float* out, int frames) noexcept {
  if (frames <= 0) return;
  std::memset(out, 0, sizeof(float) * kChannels * static_cast<size_t>(frames));
  std::lock_guard lock(mutex_);
  Run<true>(out, frames);
  const float master = master_;
  for (int k = 0; k < frames * kChannels; ++k) out[k] = SoftClip(out[k] * master);
}

void AudioMixer::Advance(int frames) noexcept {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  Run<false>(nullptr, frames);
}

}  // namespace engine
