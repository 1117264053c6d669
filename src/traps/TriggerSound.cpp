/*
 * Refuses repeat activations when set to play only once, and plays the sound list as a timed
 * routine.
 */
#include "traps/TriggerSound.h"

#include "audio/AudioManager.h"

namespace game {

void TriggerSound::Activate() {
  if (alreadyActivated && playOnlyOnce) return;
  alreadyActivated = true;
  TimedTrigger::Activate();
}

engine::Routine TriggerSound::PlaySounds() {
  const std::vector<std::string> names = sounds;  // the routine outlives edits of the list
  for (const std::string& name : names) {
    // The manager is asked for again after each wait; without one the sound is skipped but its
    // pause still runs.
    if (AudioManager* audio = AudioManager::instance()) audio->Play(name);
    co_await engine::WaitForSeconds(soundsPlayDelay);
  }
}

}  // namespace game
