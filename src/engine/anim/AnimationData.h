// Reading clips and controllers from data files (internal to engine_anim and its tests).
//
// Parsers report each problem as "/json/path: what" and return nullptr when there was any;
// the loaders and validator checks prefix the file's display name
// ("animations/clips/enemy/Run.json: /curves/0/keys/2: ...").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class Assets;
class DataLoader;

namespace animdata {

inline constexpr const char* kClipFolder = "animations/clips";
inline constexpr const char* kControllerFolder = "animations/controllers";

std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, const std::string& name,
                                         std::vector<std::string>& problems);
/// Clips named by states load through assets.
std::shared_ptr<AnimatorController> ParseController(const nlohmann::json& j, const std::string& name, Assets& assets,
                                                    std::vector<std::string>& problems);

/// Asset loaders (Assets::RegisterLoader signature).
std::shared_ptr<const AnimationClip> LoadClip(Assets& assets, const std::string& name, std::string& error);
std::shared_ptr<const AnimatorController> LoadController(Assets& assets, const std::string& name, std::string& error);

/// Validator checks: every problem of the file, each prefixed with its display name.
void CheckClipFile(DataLoader& loader, const std::string& name, std::vector<std::string>& problems);
void CheckControllerFile(DataLoader& loader, const std::string& name, std::vector<std::string>& problems);

}  // namespace animdata
}  // namespace engine
