/*
 * Resolves the relay's target references to Paintables at each call, so changes in active or
 * enabled state take effect on the next collection.
 */
#include "packages/meshpaint/PaintRelay.h"

#include <algorithm>

#include "packages/meshpaint/Paintable.h"

namespace packages {

void PaintRelay::CollectTargets(std::vector<Paintable*>& out) const {
  for (const engine::Ref<engine::GameObject>& ref : targets) {
    engine::GameObject* object = ref.get();
    if (!object || !object->activeInHierarchy()) continue;
    Paintable* target = object->GetComponent<Paintable>();
    if (target && target->enabled() && std::find(out.begin(), out.end(), target) == out.end())
      out.push_back(target);
  }
}

}  // namespace packages
