/*
 * Turns load errors into display text and gathers them into lists, keeping the order in which they
 * were found.
 */
#include "engine/core/Result.h"

#include <algorithm>

namespace engine {

std::string LoadError::ToString() const {
  std::string s = file;
  for (const std::string* part : {&path, &message}) {
    if (part->empty()) continue;
    // The separator depends on the text so far, so an empty file leaves no leading colon: "/tag"
    // and "unknown" give "/tag: unknown".
    if (!s.empty()) s += ": ";
    s += *part;
  }
  return s;
}

void LoadErrors::AddOnce(LoadError error) {
  // Equality covers file, path and message together.
  if (std::find(errors_.begin(), errors_.end(), error) == errors_.end()) errors_.push_back(std::move(error));
}

std::vector<std::string> LoadErrors::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(errors_.size());
  for (const LoadError& e : errors_) lines.push_back(e.ToString());
  return lines;
}

LoadError LoadErrors::Joined(std::string_view separator) const {
  if (errors_.empty()) return {};
  LoadError joined = errors_.front();
  for (size_t i = 1; i < errors_.size(); ++i) {
    joined.message += separator;
    joined.message += errors_[i].ToString();
  }
  return joined;
}

}  // namespace engine
