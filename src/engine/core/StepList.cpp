/*
 * Stores each component's index in the component itself, so a second Add does nothing and Remove
 * needs no search.
 */
#include "engine/core/StepList.h"

namespace engine {

void StepList::Add(Component* c) {
  if (c->stepSlot_[slot_] >= 0) return;
  c->stepSlot_[slot_] = static_cast<int32_t>(items_.size());
  items_.push_back(c);
}

void StepList::Remove(Component* c) {
  int32_t i = c->stepSlot_[slot_];
  if (i < 0) return;
  // The other entries keep their indexes, which a Run in progress relies on.
  items_[i] = nullptr;
  c->stepSlot_[slot_] = -1;
  ++holes_;
}

void StepList::Compact() {
  size_t out = 0;
  for (Component* c : items_) {
    if (!c) continue;
    c->stepSlot_[slot_] = static_cast<int32_t>(out);
    items_[out++] = c;
  }
  items_.resize(out);
  holes_ = 0;
}

}  // namespace engine
