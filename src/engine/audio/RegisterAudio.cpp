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
  // every clip loaded from that folder shares it.
  Assets::RegisterLoader<SoundList>(
      [](Assets& assets, const std::string&, std::string& error) -> std::shared_ptr<const SoundList> {
        std::vector<std::string> problems;  // per entry; each clip reports its own when asked for
        return SoundList::Load(assets.paths(), error, problems);
      });
  Assets::RegisterLoader<AudioClip>(
      [](Assets& assets, const std::string& name, std::string& error) -> std::shared_ptr<const AudioClip> {
        auto list = assets.Get<SoundList>("sounds", error);
        return list ? list->MakeClip(name, error) : nullptr;
      });

  static bool checkRegistered = false;  // registering twice would check the file twice
  if (checkRegistered) return;
  checkRegistered = true;
  Validator::RegisterFile("sounds", ".json", [](DataLoader& loader, const std::string&, std::vector<std::string>& problems) {
    std::string error;
    auto list = SoundList::Load(loader.paths(), error, problems);
    if (!list) {
      problems.push_back(error);
      return;
    }
    // A sound that synthesizes to silence is a data mistake (a zero volume, a release
    // longer than the clip) that would otherwise go unnoticed.
    for (const std::string& name : list->names()) {
      std::string why;
      auto clip = list->MakeClip(name, why);
      float peak = 0;
      for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
      if (peak < 1e-3f) problems.push_back(std::string(SoundList::kFile) + ": /clips/" + name + ": the sound is silent");
    }
  });
}

}  // namespace engine
