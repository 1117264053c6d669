// Loads the data folder into a World: project settings (tags, layers, collision matrix),
// templates (kept as dormant prototype trees, loaded on first use) and scenes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/DataPaths.h"

namespace engine {

class DataLoader {
 public:
  DataLoader(World& world, DataPaths paths);
  ~DataLoader();
  DataLoader(const DataLoader&) = delete;
  DataLoader& operator=(const DataLoader&) = delete;

  const DataPaths& paths() const { return paths_; }
  /// Shared assets of this data folder (materials, meshes, clips...).
  Assets& assets() { return assets_; }

  /// Reads project.json into the tag and layer tables. False with errors on bad data
  /// (the tables then keep their defaults).
  bool LoadProjectSettings(std::vector<std::string>& errors);
  /// Builds the dormant objects of scenes/NAME.json. False (nothing built) on any error.
  bool LoadScene(const std::string& name, std::vector<GameObject*>& roots, std::vector<std::string>& errors);
  /// The prototype root of templates/NAME.json, loading it on first use; nullptr on error.
  /// The prototype stays valid while this loader lives.
  GameObject* GetTemplate(const std::string& name, std::vector<std::string>& errors);
  /// Makes World::LoadScene use this loader.
  void InstallAsSceneLoader();

 private:
  GameObject* Template(const std::string& name, bool asInstance, std::string& why);

  struct TemplateEntry {
    GameObject* root = nullptr;  // dormant prototype, owned by the world
    bool loading = false;
    std::string failure;  // why it cannot be used, once it failed
  };

  World& world_;
  DataPaths paths_;
  Assets assets_{paths_};
  std::map<std::string, TemplateEntry> templates_;
  std::vector<std::string>* errors_ = nullptr;  // where the current load reports problems
};

}  // namespace engine
