// Shared, immutable assets (materials, meshes, textures, clips, sounds...) by name, loaded
// once per data folder and then shared. Each asset type registers how it is loaded:
//
//   Assets::RegisterLoader<Material>([](Assets& assets, const std::string& name, std::string& error)
//                                        -> std::shared_ptr<const Material> { ... });
//   std::string error;
//   auto grey = assets.Get<Material>("Grey", error);   // nullptr and a reason on failure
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

#include "engine/data/DataPaths.h"

namespace engine {

class Assets {
 public:
  template <class T>
  using Loader = std::function<std::shared_ptr<const T>(Assets& assets, const std::string& name, std::string& error)>;

  explicit Assets(DataPaths paths) : paths_(std::move(paths)) {}

  const DataPaths& paths() const { return paths_; }

  /// The asset of type T named name, loaded on first use; nullptr with the reason in error.
  /// Failures are remembered too, so a broken asset is reported once per folder.
  template <class T>
  std::shared_ptr<const T> Get(const std::string& name, std::string& error);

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
    std::string error;
  };
  static std::map<std::type_index, std::shared_ptr<void>>& Loaders();

  DataPaths paths_;
  std::map<std::pair<std::type_index, std::string>, Entry> cache_;
};

template <class T>
std::shared_ptr<const T> Assets::Get(const std::string& name, std::string& error) {
  auto key = std::make_pair(std::type_index(typeid(T)), name);
  if (auto it = cache_.find(key); it != cache_.end()) {
    error = it->second.error;
    return std::static_pointer_cast<const T>(it->second.asset);
  }
  auto loader = Loaders().find(std::type_index(typeid(T)));
  if (loader == Loaders().end()) {
    error = "no loader for this kind of asset";
    return nullptr;
  }
  std::shared_ptr<const T> asset = (*static_cast<Loader<T>*>(loader->second.get()))(*this, name, error);
  if (!asset && error.empty()) error = "not available";
  if (asset) error.clear();
  cache_[key] = Entry{asset, error};
  return asset;
}

}  // namespace engine
