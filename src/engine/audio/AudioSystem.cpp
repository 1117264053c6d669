/*
 * Ties the sources to the mixer and keeps its voices moving in time. Sources register when they
 * take a voice; Render pushes their fields to those voices, then, if no device is open, turns the
 * frame's unscaled time into whole sample frames and advances the mixer itself. With a device, the
 * callback does the advancing.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr int kAdvanceChunkFrames = 1 << 20;  // an int's worth, whatever a frame lasts
}

AudioSystem& AudioSystem::Of(World& world, bool openDevice) {
  if (auto* existing = world.GetSystem<AudioSystem>()) return *existing;
  return world.AddSystem(std::make_unique<AudioSystem>(world, openDevice));
}

AudioSystem* AudioSystem::Current() {
  World* world = World::CurrentOrNull();
  return world ? world->GetSystem<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(World& world, bool openDevice) : world_(world) {
  mixer_.SetHeard(false);  // until a device that plays to somebody is open
  if (!openDevice) return;
  std::string error;
  device_ = AudioDevice::Open(mixer_, error);
  if (!device_) {
    Log::Warning(engine::LogCategory::Audio, "Audio device not available: ", error, "; the game goes on silent");
    return;
  }
  Log::Info(engine::LogCategory::Audio, "Audio: ", device_->driver(), " device, ", AudioMixer::kSampleRate, " Hz stereo, ",
            device_->bufferFrames(), " frames per buffer");
  mixer_.SetHeard(device_->heard());
}

AudioSystem::~AudioSystem() {
  device_.reset();  // no callback may run while the sources below let go of their voices
  // Sources that outlive the system see null and no longer reach for its mixer, even in their
  // destructors.
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

void AudioSystem::AddSource(AudioSource& source) { sources_.push_back(&source); }

// The last entry fills the gap, so the order of sources_ is not kept.
void AudioSystem::RemoveSource(AudioSource& source) {
  auto it = std::find(sources_.begin(), sources_.end(), &source);
  if (it == sources_.end()) return;
  *it = sources_.back();
  sources_.pop_back();
}

void AudioSystem::Render() {
  for (AudioSource* s : sources_) mixer_.SetParams(s->voice_, s->volume, s->pitch, s->loop);
  if (device_) return;
  pendingFrames_ += static_cast<double>(world_.clock().unscaledDeltaTime) * AudioMixer::kSampleRate;
  // The fraction is carried over: a frame of 1/144 s is 333.33 sample frames, so 333 are advanced
  // now and 0.33 is added next time.
  auto frames = static_cast<long long>(std::floor(pendingFrames_));
  pendingFrames_ -= static_cast<double>(frames);
  while (frames > 0) {
    int chunk = static_cast<int>(std::min<long long>(frames, kAdvanceChunkFrames));
    mixer_.Advance(chunk);
    frames -= chunk;
  }
}

}  // namespace engine
