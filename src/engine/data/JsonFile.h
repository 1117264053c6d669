// Reading human-written JSON data files (comments allowed).
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// Parses file into out. On failure returns false with "line L, column C: what" in error.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
/// Same for text already in memory.
bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace engine
