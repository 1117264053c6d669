// The sound list: data/sounds.json, the parameters of every synthesized clip by name
// (format in SoundSynth.h):
//
//   { "clips": { "shoot": { "duration": 0.2, "layers": [ ... ] }, "coin": { ... } } }
//
// Read once per data folder (it is itself a shared asset, named "sounds"); a broken entry
// spoils only its own clip. Clips are synthesized when first played.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Result.h"
#include "engine/data/DataPaths.h"

namespace engine {

class AudioClip;

class SoundList {
 public:
  /// How errors name the file.
  static constexpr const char* kFile = "sounds.json";

  /// Reads kFile at the top of the data folder: the list, or the error when the file is
  /// missing, malformed or not a sound list. The problems of broken entries (and unknown
  /// keys) do not fail the list: they are kept in problems().
  static Result<std::shared_ptr<const SoundList>> Load(const DataPaths& paths);
  /// Same for a parsed document.
  static Result<std::shared_ptr<const SoundList>> FromJson(const nlohmann::json& root);

  /// Sound parameters of a usable entry (valid while the list lives), or why there are
  /// none (unknown name, or the entry's first problem).
  Result<const SoundParams*> Find(const std::string& name) const;
  /// The named clip, synthesized on first use of its samples (see AudioClip), or why it
  /// cannot be made.
  Result<std::shared_ptr<const AudioClip>> MakeClip(const std::string& name) const;

  /// Names of the usable entries, sorted.
  std::vector<std::string> names() const;
  /// Every problem of the file that spoils no other entry, in file order
  /// ("sounds.json: /clips/NAME/...: what").
  const LoadErrors& problems() const { return problems_; }

 private:
  std::map<std::string, SoundParams> clips_;
  std::map<std::string, LoadError> broken_;  // name -> first problem
  LoadErrors problems_;
};

}  // namespace engine
