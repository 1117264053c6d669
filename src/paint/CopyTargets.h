// The depth-first search that paint components with copyToChildren share: the components
// that take a parent's values are those below it, except where one sets copyToChildren
// itself (it hands its own values to its subtree).
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

/// The T at and below node in depth-first pre-order; a T with copyToChildren (other than
/// an ignored self) is left out with its whole subtree. T needs a bool copyToChildren.
template <class T>
std::vector<T*> FindCopyTargets(engine::Transform& node, bool ignoreSelf) {
  std::vector<T*> found;
  if (!ignoreSelf)
    if (T* own = node.gameObject().GetComponent<T>()) {
      if (own->copyToChildren) return found;
      found.push_back(own);
    }
  for (engine::Transform* child : node.children()) {
    std::vector<T*> below = FindCopyTargets<T>(*child, false);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

}  // namespace game
