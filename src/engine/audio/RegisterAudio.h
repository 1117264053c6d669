// Registers the audio component (AudioSource), the AudioClip asset loader (clips by name
// from data/sounds.json) and the validator's check of sounds.json. Call once at start-up,
// before loading any data that uses them.
#pragma once

namespace engine {

void RegisterAudioComponents();

}  // namespace engine
