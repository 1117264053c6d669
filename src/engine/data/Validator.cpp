/*
 * Runs a table of checks over a data folder and gathers the problems they append into one list.
 * The table is shared by the whole process and starts with templates and scenes, so further kinds
 * must be registered before a run that should cover them. A run builds its own World and
 * DataLoader, loads the project settings first, then calls the checks in table order and drops
 * repeated problems.
 */
#include "engine/data/Validator.h"

#include <algorithm>
#include <system_error>

#include "engine/core/World.h"
#include "engine/data/DataLoader.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct Kind {
  std::string folder, extension;  // a single file: folder holds its name
  Validator::FileCheck check;
  bool singleFile = false;
};

// Built on first use, so registering from another file's static initialiser works whatever the
// initialisation order. A check must not register a kind itself: growing the vector would
// invalidate the loop that is calling it.
std::vector<Kind>& Kinds() {
  static std::vector<Kind> kinds = {
      {"templates", ".json",
       [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
         auto root = loader.GetTemplate(name);
         if (!root) problems.Add(root.error());
       }},
      {"scenes", ".json",
       [](DataLoader& loader, const std::string& name, LoadErrors& problems) {
         auto roots = loader.LoadScene(name);
         if (!roots) return problems.Add(roots.error());
         // The objects served only to show that the scene loads, so they are deleted before the
         // next one is checked.
         for (GameObject* root : *roots) World::Current().DeleteDormant(root);
       }},
  };
  return kinds;
}

// Turns paths into asset names: enemies/Orc.json under the folder becomes "enemies/Orc", with
// forward slashes on every platform. A missing folder gives no names and no problem.
std::vector<std::string> AssetNames(const fs::path& folder, const std::string& extension, LoadErrors& problems,
                                    const std::string& folderName) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return names;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
    std::string rel = fs::relative(it->path(), folder, ec).replace_extension().generic_string();
    if (!DataPaths::IsSafeName(rel)) {
      problems.Add({folderName + "/" + rel + extension, "",
                    "file name not usable as an asset name (letters, digits, _ - . space and / only)"});
      continue;
    }
    names.push_back(rel);
  }
  // Directory iteration order is unspecified; sorting keeps the report stable.
  std::sort(names.begin(), names.end());
  return names;
}

// A broken template is reported once, not again by every scene using it.
LoadErrors Unique(const LoadErrors& problems) {
  LoadErrors unique;
  for (const LoadError& p : problems) unique.AddOnce(p);
  return unique;
}

}  // namespace

void Validator::RegisterKind(std::string folder, std::string extension, FileCheck check) {
  Kinds().push_back({std::move(folder), std::move(extension), std::move(check)});
}

void Validator::RegisterFile(std::string name, std::string extension, FileCheck check) {
  Kinds().push_back({std::move(name), std::move(extension), std::move(check), true});
}

LoadErrors Validator::Run(const DataPaths& paths) {
  LoadErrors problems;
  World scratch;
  DataLoader loader(scratch, paths);
  // Tags and layers first: every other file refers to them.
  if (auto settings = loader.LoadProjectSettings(); !settings) problems.Add(settings.error());
  // Failed settings do not end the run; the checks still add their own problems.
  for (const Kind& kind : Kinds()) {
    if (kind.singleFile) {
      std::error_code ec;
      if (fs::is_regular_file(paths.root() / (kind.folder + kind.extension), ec)) kind.check(loader, kind.folder, problems);
      continue;
    }
    for (const std::string& name : AssetNames(paths.root() / kind.folder, kind.extension, problems, kind.folder))
      kind.check(loader, name, problems);
  }
  return Unique(problems);
}

LoadErrors Validator::RunFile(const DataPaths& paths, const std::string& folder, const std::string& name) {
  LoadErrors problems;
  World scratch;
  DataLoader loader(scratch, paths);
  if (auto settings = loader.LoadProjectSettings(); !settings) problems.Add(settings.error());
  // The loop goes on after a match because several kinds may share a folder. An unregistered
  // folder yields only the settings' problems.
  for (const Kind& kind : Kinds())
    if (kind.folder == folder) kind.check(loader, name, problems);
  return Unique(problems);
}

}  // namespace engine
