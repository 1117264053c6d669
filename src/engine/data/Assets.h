// Shared, immutable assets (materials, meshes, textures, clips, sounds...) by name, loaded
// once per data folder and then shared. Each asset type registers how it is loaded:
//
//   Assets::RegisterLoader<Material>([](Assets& assets, const std::string& name)
//                                        -> Result<std::shared_ptr<const Material>> { ... });
//   auto grey = assets.Get<Material>("Grey");   // the material, or a LoadError saying why
//
// Component fields of type std::shared_ptr<const T> load from a name string (or null) in
// data files through the loader of T.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/Result.h"
#include "engine/data/DataPaths.h"

namespace engine {

class Assets {
 public:
  template <class T>
  using Loader = std::function<Result<std::shared_ptr<const T>>(Assets& assets, const std::string& name)>;

  explicit Assets(DataPaths paths) : paths_(std::move(paths)) {}

  const DataPaths& paths() const { return paths_; }

  /// The asset of type T named name, loaded on first use, or why it cannot be had. Failures
  /// are remembered too, so a broken asset is reported once per folder. The asset is never
  /// null on success.
  template <class T>
  Result<std::shared_ptr<const T>> Get(const std::string& name);

  /// How assets of type T are loaded (one loader per type; the last registration wins).
  template <class T>
  static void RegisterLoader(Loader<T> loader) {
    Loaders()[std::type_index(typeid(T))] = std::make_shared<Loader<T>>(std::move(loader));
  }
  template <class T>
  static bool HasLoader() {
    return Loaders().count(std::type_index(typeid(T))) > 0;
  }

 private:
  struct Entry {
    std::shared_ptr<const void> asset;
    LoadError error;
  };
  static std::map<std::type_index, std::shared_ptr<void>>& Loaders();

  DataPaths paths_;
  std::map<std::pair<std::type_index, std::string>, Entry> cache_;
};

template <class T>
Result<std::shared_ptr<const T>> Assets::Get(const std::string& name) {
  auto key = std::make_pair(std::type_index(typeid(T)), name);
  if (auto it = cache_.find(key); it != cache_.end()) {
    if (it->second.asset) return std::static_pointer_cast<const T>(it->second.asset);
    return it->second.error;
  }
  auto loader = Loaders().find(std::type_index(typeid(T)));
  if (loader == Loaders().end()) return LoadError{"", "", "no loader for this kind of asset"};
  Result<std::shared_ptr<const T>> asset = (*static_cast<Loader<T>*>(loader->second.get()))(*this, name);
  Entry& entry = cache_[key];
  if (asset && *asset) {
    entry.asset = *asset;
    return asset;
  }
  entry.error = asset ? LoadError{} : asset.error();
  if (entry.error.ToString().empty()) entry.error.message = "not available";
  return entry.error;
}

}  // namespace engine
