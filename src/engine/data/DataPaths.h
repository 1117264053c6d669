// Where data files live and how asset names map to files. Names are relative, use only
// letters, digits, '_', '-', '.', ' ' and '/' as folder separator, and never leave the data
// folder (no "..", no absolute paths, no links pointing outside).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class DataPaths {
 public:
  explicit DataPaths(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  /// The file of asset name in folder (e.g. "templates", "Player", ".json"), or an error
  /// when the name is not allowed or the file is missing. The error's message names the
  /// file ("no file templates/Player.json"); its file and path are empty, for the caller to
  /// set as it reports the problem.
  Result<std::filesystem::path> Resolve(std::string_view folder, std::string_view name,
                                        std::string_view extension) const;
  /// "templates/Player.json": how errors name a file.
  static std::string DisplayName(std::string_view folder, std::string_view name, std::string_view extension);

  static bool IsSafeName(std::string_view name);
  /// The data folder shipped with the binary: next to the executable, else the source tree's.
  static std::filesystem::path DefaultRoot();

 private:
  std::filesystem::path root_;
};

}  // namespace engine
