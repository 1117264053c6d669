#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

void SDLCALL Pull(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<AudioMixer*>(userdata);
  mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

// The dummy driver plays to nowhere: the voices only need to move on in time.
void SDLCALL PullUnheard(void* userdata, Uint8* stream, int len) {
  std::memset(stream, 0, static_cast<size_t>(len));
  static_cast<AudioMixer*>(userdata)->Advance(len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

std::string SdlReason() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown reason";
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SdlReason();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = 512;  // about 11 ms: short enough for a shot to feel instant
  const char* initialised = SDL_GetCurrentAudioDriver();
  const bool heard = !(initialised && std::strcmp(initialised, "dummy") == 0);
  want.callback = heard ? Pull : PullUnheard;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware takes, so Mix always
  // writes the one format it knows.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = SdlReason();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  device->id_ = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->driver_ = driver ? driver : "";
  device->bufferFrames_ = have.samples;
  device->heard_ = heard;
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  // SDL_CloseAudioDevice waits for a running callback to return.
  SDL_CloseAudioDevice(id_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
