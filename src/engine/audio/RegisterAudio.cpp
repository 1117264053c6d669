#include "engine/audio/RegisterAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundList.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource");

  // The sound list is an asset of its own, so the file is read once per data folder and
  // every clip loaded from that folder shares it. A broken entry is reported by its own
  // clip when asked for, not by the list.
  Assets::RegisterLoader<SoundList>([](Assets& assets, const std::string&) { return SoundList::Load(assets.paths()); });
  Assets::RegisterLoader<AudioClip>(
      [](Assets& assets, const std::string& name) -> Result<std::shared_ptr<const AudioClip>> {
        auto list = assets.Get<SoundList>("sounds");
        if (!list) return list.error();
        return (*list)->MakeClip(name);
      });

  static bool checkRegistered = false;  // registering twice would check the file twice
  if (checkRegistered) return;
  checkRegistered = true;
  Validator::RegisterFile("sounds", ".json", [](DataLoader& loader, const std::string&, LoadErrors& problems) {
    auto list = SoundList::Load(loader.paths());
    if (!list) return problems.Add(list.error());
    problems.Add((*list)->problems());
    // A sound that synthesizes to silence is a data mistake (a zero volume, a release
    // longer than the clip) that would otherwise go unnoticed.
    for (const std::string& name : (*list)->names()) {
      auto clip = (*list)->MakeClip(name);  // names() lists only usable entries
      float peak = 0;
      for (float s : (*clip)->samples()) peak = std::max(peak, std::abs(s));
      if (peak < 1e-3f) problems.Add({SoundList::kFile, "/clips/" + name, "the sound is silent"});
    }
  });
}

}  // namespace engine
