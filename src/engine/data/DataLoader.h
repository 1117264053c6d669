// Loads the data folder into a World: project settings (tags, layers, collision matrix),
// templates (kept as dormant prototype trees, loaded on first use) and scenes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/DataPaths.h"
#include "engine/data/ObjectTreeBuilder.h"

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

  /// Reads project.json into the tag and layer tables; every problem on bad data (the
  /// tables then keep their defaults).
  Result<void, LoadErrors> LoadProjectSettings();
  /// Builds the dormant objects of scenes/NAME.json and returns its roots; every problem
  /// (and nothing built) on any error.
  Result<std::vector<GameObject*>, LoadErrors> LoadScene(const std::string& name);
  /// The prototype root of templates/NAME.json, loading it on first use; on error every
  /// problem of the file, then "template \"NAME\": why". The prototype stays valid while
  /// this loader lives. A template that failed once gives only that last line again.
  Result<GameObject*, LoadErrors> GetTemplate(const std::string& name);
  /// Makes World::LoadScene use this loader.
  void InstallAsSceneLoader();

 private:
  Result<GameObject*> Template(const std::string& name, bool asInstance);
  ObjectTreeBuilder::TemplateLookup TemplateLookup();

  struct TemplateEntry {
    GameObject* root = nullptr;  // dormant prototype, owned by the world
    bool loading = false;
    std::optional<LoadError> failure;  // why it cannot be used, once it failed
  };

  World& world_;
  DataPaths paths_;
  Assets assets_{paths_};
  std::map<std::string, TemplateEntry> templates_;
  LoadErrors* errors_ = nullptr;  // where the current load reports problems
};

}  // namespace engine
