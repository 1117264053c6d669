// Internal to engine_audio: the SDL audio device that pulls samples from a mixer. The only
// file that includes SDL is AudioDevice.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

class AudioDevice {
 public:
  /// Opens the default output as float32 stereo 48 kHz (SDL converts if the hardware
  /// differs) and starts pulling from mixer, which must outlive the device. nullptr with
  /// SDL's reason in error when there is no usable device. With SDL's dummy driver the
  /// callback only advances the mixer (AudioMixer::Advance) and hands SDL silence.
  static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, std::string& error);
  /// Stops the callback (it never runs again once this returns) and closes the device.
  ~AudioDevice();

  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// The SDL driver in use ("pulseaudio", "alsa", "dummy"...).
  const std::string& driver() const { return driver_; }
  /// Frames per callback buffer.
  int bufferFrames() const { return bufferFrames_; }
  /// Whether the device plays the mix to somebody (SDL's dummy driver plays to nowhere).
  bool heard() const { return heard_; }

 private:
  AudioDevice() = default;
  uint32_t id_ = 0;  // SDL_AudioDeviceID
  std::string driver_;
  int bufferFrames_ = 0;
  bool heard_ = false;
};

}  // namespace engine
