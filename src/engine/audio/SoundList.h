// The sound list: data/sounds.json, the parameters of every synthesized clip by name
// (format in SoundSynth.h):
//
//   { "clips": { "shoot": { "duration": 0.2, "layers": [ ... ] }, "coin": { ... } } }
//
// Read once per data folder (it is itself a shared asset, named "sounds"); a broken entry
// spoils only its own clip. Clips are synthesized when first asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/data/DataPaths.h"

namespace engine {

class AudioClip;

class SoundList {
 public:
  /// How errors name the file.
  static constexpr const char* kFile = "sounds.json";

  /// Reads kFile at the top of the data folder. nullptr with the reason in error when the
  /// file is missing, malformed or not a sound list; otherwise the list, with each broken
  /// entry's problems appended to problems (as "sounds.json: /clips/NAME/...: what").
  static std::shared_ptr<const SoundList> Load(const DataPaths& paths, std::string& error,
                                               std::vector<std::string>& problems);
  /// Same for a parsed document.
  static std::shared_ptr<const SoundList> FromJson(const nlohmann::json& root, std::string& error,
                                                   std::vector<std::string>& problems);

  /// Sound parameters of a usable entry, or nullptr with the reason in error (unknown
  /// name, or the entry's first problem).
  const SoundParams* Find(const std::string& name, std::string& error) const;
  /// Synthesizes the named clip; nullptr with the reason in error.
  std::shared_ptr<const AudioClip> MakeClip(const std::string& name, std::string& error) const;

  /// Names of the usable entries, sorted.
  std::vector<std::string> names() const;

 private:
  std::map<std::string, SoundParams> clips_;
  std::map<std::string, std::string> broken_;  // name -> first problem
};

}  // namespace engine
