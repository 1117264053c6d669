/*
 * Keeps a clip's samples, given at construction or made once on demand, with the count known from
 * the start.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

// count_ is declared before samples_, so the size is read before the vector is moved from.
AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), count_(samples.size()), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> synthesize)
    : name_(std::move(name)), count_(sampleCount), synthesize_(std::move(synthesize)) {}

std::span<const float> AudioClip::samples() const {
  std::call_once(made_, [this] {
    if (!synthesize_) return;
    samples_ = synthesize_();
    samples_.resize(count_);
    synthesize_ = nullptr;
  });
  return samples_;
}

}  // namespace engine
