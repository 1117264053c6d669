// A short synthesized music loop for each kind of level (normal, weapon, gift, boss): two
// bars of bass, lead, kick and hi-hat written as notes here and turned into synthesizer
// layers (engine/audio/SoundSynth.h), one layer a note. Every note ends inside the loop, so
// the clip loops without a click.
//
// Synthesis is the only cost (some milliseconds of one core for a loop of a few seconds), so
// a loop is made the first time its kind is asked for, never at start-up, and then shared.
#pragma once

#include <memory>

#include "common/SceneLevelType.h"
#include "engine/audio/SoundSynth.h"

namespace engine {
class AudioClip;
}

namespace game::LevelMusic {

/// "music_normal", "music_boss", "music_gift" or "music_weapon" (an unknown kind: normal).
const char* Name(SceneLevelType kind);
/// The loop's notes as synthesizer parameters; no samples are made. Passes CheckSoundParams.
engine::SoundParams Params(SceneLevelType kind);
/// The loop, synthesized on the first call for its kind and kept for the process (main
/// thread only). Never null.
std::shared_ptr<const engine::AudioClip> Clip(SceneLevelType kind);

}  // namespace game::LevelMusic
