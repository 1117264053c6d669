// Checks every data file of a data folder: project.json, templates/**.json,
// scenes/**.json, and the kinds other subsystems register (materials, sounds...).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Result.h"
#include "engine/data/DataPaths.h"

namespace engine {

class DataLoader;

class Validator {
 public:
  /// Checks one file of a registered kind: name is the asset name (relative path without
  /// extension); every problem found is appended, naming the file ("folder/name.json") and
  /// the JSON path.
  using FileCheck = std::function<void(DataLoader& loader, const std::string& name, LoadErrors& problems)>;

  /// Adds a folder of data files (e.g. "materials", ".json") with its check.
  static void RegisterKind(std::string folder, std::string extension, FileCheck check);
  /// Adds one file at the top of the data folder (e.g. "sounds", ".json"), checked when it
  /// exists.
  static void RegisterFile(std::string name, std::string extension, FileCheck check);

  /// All problems found, in a stable order; empty when the data is sound. Uses a scratch
  /// world of its own, so it can run beside (or before) the game's.
  static LoadErrors Run(const DataPaths& paths);
  /// The problems Run reports for one file: the project settings', then those of every
  /// check registered for folder ("scenes", "templates"...) on the asset name (a single
  /// file's kind: its name, e.g. "sounds"). For tools that change one file at a time.
  static LoadErrors RunFile(const DataPaths& paths, const std::string& folder, const std::string& name);
};

}  // namespace engine
