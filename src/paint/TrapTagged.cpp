/*
 * Walks a transform tree recursively and gathers the objects that carry the trap tag; one list,
 * owned by the public function, is passed by reference through the whole recursion.
 */
#include "paint/TrapTagged.h"

#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

void Collect(engine::Transform& node, std::vector<engine::GameObject*>& found) {
  if (node.gameObject().CompareTag(TagManager::TagTrap)) found.push_back(&node.gameObject());
  for (engine::Transform* child : node.children()) Collect(*child, found);
}

}  // namespace

std::vector<engine::GameObject*> FindTrapTagged(engine::Transform& node) {
  std::vector<engine::GameObject*> found;
  Collect(node, found);
  return found;
}

}  // namespace game
