/*
 * Turns an asset name into a parsed clip or controller, or into problems that name the file.
 * Loading and checking both resolve the path, read the JSON and run the parser passed in as a
 * callable, stopping at the first stage that fails. Loading hands back one error for the whole
 * file, while checking drops the parsed asset and appends every problem to the caller's list.
 */
#include "engine/anim/AnimationData.h"

#include "engine/data/Assets.h"
#include "engine/data/DataLoader.h"
#include "engine/data/DataPaths.h"
#include "engine/data/JsonFile.h"

// Reading the animation files from the data folder; the formats are parsed in ClipData.cpp
// and ControllerData.cpp.
namespace engine::animdata {
namespace {

using Json = nlohmann::json;

/// The parsed file, or the reason it cannot be used: its first problem (naming the file),
/// with a count of the others.
template <class T, class Parse>
Result<std::shared_ptr<const T>> LoadFile(Assets& assets, const char* folder, const std::string& name, Parse&& parse) {
  std::string display = DataPaths::DisplayName(folder, name, ".json");
  auto file = assets.paths().Resolve(folder, name, ".json");
  if (!file) return file.error();
  auto j = ReadJsonFile(*file, display);
  if (!j) return j.error();
  auto asset = parse(*j);
  if (!asset) {
    const LoadErrors& problems = asset.error();
    // front() relies on a failed parse carrying at least one problem. With three problems the
    // message is the first one's, followed by "(and 2 more)".
    LoadError first{display, problems.front().path, problems.front().message};
    if (problems.size() > 1) first.message += " (and " + std::to_string(problems.size() - 1) + " more)";
    return first;
  }
  return std::shared_ptr<const T>(*asset);
}

// Each parse problem is added again under the display name with its JSON path kept; a read error
// goes in unchanged. Nothing is added when the file parses.
template <class Parse>
void CheckFile(DataLoader& loader, const char* folder, const std::string& name, LoadErrors& out, Parse&& parse) {
  std::string display = DataPaths::DisplayName(folder, name, ".json");
  auto file = loader.paths().Resolve(folder, name, ".json");
  if (!file) return out.Add({display, "", file.error().message});
  auto j = ReadJsonFile(*file, display);
  if (!j) return out.Add(j.error());
  auto parsed = parse(*j);
  if (!parsed)
    for (const LoadError& p : parsed.error()) out.Add({display, p.path, p.message});
}

}  // namespace

Result<std::shared_ptr<const AnimationClip>> LoadClip(Assets& assets, const std::string& name) {
  return LoadFile<AnimationClip>(assets, kClipFolder, name, [&](const Json& j) { return ParseClip(j, name); });
}

Result<std::shared_ptr<const AnimatorController>> LoadController(Assets& assets, const std::string& name) {
  return LoadFile<AnimatorController>(assets, kControllerFolder, name,
                                      [&](const Json& j) { return ParseController(j, name, assets); });
}

void CheckClipFile(DataLoader& loader, const std::string& name, LoadErrors& problems) {
  CheckFile(loader, kClipFolder, name, problems, [&](const Json& j) { return ParseClip(j, name); });
}

// The assets come from the loader because parsing a controller also loads the clips its states
// name.
void CheckControllerFile(DataLoader& loader, const std::string& name, LoadErrors& problems) {
  CheckFile(loader, kControllerFolder, name, problems,
            [&](const Json& j) { return ParseController(j, name, loader.assets()); });
}

}  // namespace engine::animdata
