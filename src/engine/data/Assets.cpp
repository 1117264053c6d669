/*
 * Holds the one loader table that all Assets instances share.
 */
#include "engine/data/Assets.h"

namespace engine {

std::map<std::type_index, std::shared_ptr<void>>& Assets::Loaders() {
  static std::map<std::type_index, std::shared_ptr<void>> loaders;
  return loaders;
}

}  // namespace engine
