// Reading human-written JSON data files (comments allowed).
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {

/// Parses file. On failure the error names the file as displayName and says
/// "line L, column C: what" (or "cannot open the file").
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);
/// Same for text already in memory.
Result<nlohmann::json> ParseJsonText(const std::string& text, const std::string& displayName);

}  // namespace engine
