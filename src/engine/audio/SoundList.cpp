/*
 * Turns the JSON list of sounds into checked parameters and makes clips from them by name. Loading
 * files each entry as usable or broken, so a fault in one leaves the others usable, while a root
 * or "clips" value that is not an object fails the whole list. Lookups and clip making afterwards
 * only read what loading stored.
 */
#include "engine/audio/SoundList.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/data/JsonFile.h"

namespace engine {

/// A number (held) or [start, end].
template <>
struct FieldTraits<Sweep> {
  // A plain 440 becomes {440, 440}, a sweep that stays put. On the error paths out is left as it
  // was.
  static void Load(Sweep& out, const Json& j, LoadContext& c) {
    if (j.is_number()) {
      out.start = out.end = j.get<float>();
      return;
    }
    float f[2];
    if (!j.is_array()) return c.Error(std::string("expected a number or [start, end], got ") + JsonTypeName(j));
    if (detail::ReadNumbers(j, f, 2, c)) out = {f[0], f[1]};
  }
  static void Copy(const Sweep& s, Sweep& d, const CopyContext&) { d = s; }
};

namespace {

/// Collects load errors of one sound list entry with their JSON paths.
class EntryContext : public LoadContext {
 public:
  EntryContext(std::string path, LoadErrors& errors) : errors_(errors) { path_ = std::move(path); }
  void Error(std::string message) override { errors_.Add({SoundList::kFile, path_, std::move(message)}); }
  void ResolveLater(std::string, std::function<void(GameObject*)> assign, std::function<bool(GameObject*)>,
                    std::string) override {
    Error("object references have no meaning in the sound list");
    // There is no object to wait for, so the target gets null at once.
    assign(nullptr);
  }
  GameObject* Template(const std::string&) override {
    Error("templates have no meaning in the sound list");
    return nullptr;
  }

 private:
  LoadErrors& errors_;
};

}  // namespace

Result<std::shared_ptr<const SoundList>> SoundList::Load(const DataPaths& paths) {
  auto file = paths.Resolve("", "sounds", ".json");
  if (!file) return file.error();
  auto root = ReadJsonFile(*file, kFile);
  if (!root) return root.error();
  return FromJson(*root);
}

Result<std::shared_ptr<const SoundList>> SoundList::FromJson(const Json& root) {
  const std::string file = kFile;
  if (!root.is_object()) return LoadError{file, "/", "a sound list holds an object { \"clips\": { ... } }"};
  auto list = std::make_shared<SoundList>();
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it.key() != "clips") list->problems_.Add({file, "/" + it.key(), "unknown key \"" + it.key() + "\""});
  auto clips = root.find("clips");
  if (clips == root.end() || !clips->is_object())
    return LoadError{file, "/clips", "expected an object of clips by name"};
  for (auto it = clips->begin(); it != clips->end(); ++it) {
    const std::string at = "/clips/" + it.key();
    // Fresh for each entry: whether it is still empty at the end decides if this clip is usable.
    LoadErrors errors;
    SoundParams params;
    if (!it->is_object()) {
      errors.Add({file, at, std::string("expected an object of sound parameters, got ") + JsonTypeName(*it)});
    } else {
      EntryContext context(at, errors);
      FieldTraits<SoundParams>::Load(params, *it, context);
      // A filter without a cutoff would be silently ignored.
      if (auto layers = it->find("layers"); layers != it->end() && layers->is_array())
        for (size_t i = 0; i < layers->size(); ++i) {
          // Looks at the raw JSON because a loaded cutoff of 0 no longer shows whether the key was
          // left out.
          const Json& layer = (*layers)[i];
          if (layer.is_object() && layer.contains("filter") && layer["filter"].is_object() &&
              !layer["filter"].contains("cutoff"))
            errors.Add({file, at + "/layers/" + std::to_string(i) + "/filter", "a filter needs a cutoff"});
        }
      // Ranges are checked only when loading gave no errors, since a field that failed may still
      // hold its default. Paths from the check are relative: /layers/0/duty becomes
      // /clips/shoot/layers/0/duty.
      if (errors.empty())
        for (const LoadError& range : CheckSoundParams(params)) errors.Add({file, at + range.path, range.message});
    }
    if (errors.empty()) {
      list->clips_.emplace(it.key(), std::move(params));
    } else {
      // Find reports just this first problem, while problems_ gets the full set.
      list->broken_.emplace(it.key(), errors.front());
      list->problems_.Add(errors);
    }
  }
  return std::shared_ptr<const SoundList>(std::move(list));
}

Result<const SoundParams*> SoundList::Find(const std::string& name) const {
  // Map nodes do not move, so the pointer holds as long as the list does.
  if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
  if (auto it = broken_.find(name); it != broken_.end()) return it->second;
  return LoadError{"", "", "no clip \"" + name + "\" in " + kFile};
}

Result<std::shared_ptr<const AudioClip>> SoundList::MakeClip(const std::string& name) const {
  auto params = Find(name);
  if (!params) return params.error();
  // The lambda carries its own copy of the parameters, so it does not depend on this list staying
  // alive. The sample count is worked out now; rendering waits until the function is called.
  return std::shared_ptr<const AudioClip>(std::make_shared<AudioClip>(
      name, SynthesizedSampleCount(**params), [sound = **params] { return Synthesize(sound); }));
}

std::vector<std::string> SoundList::names() const {
  std::vector<std::string> out;
  for (const auto& [name, params] : clips_) out.push_back(name);
  return out;
}

}  // namespace engine
