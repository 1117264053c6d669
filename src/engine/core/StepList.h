// The components that receive one per-frame step (Update, FixedUpdate or LateUpdate),
// as a flat array so that a frame's dispatch is one tight loop of virtual calls.
// Removal during a pass leaves a hole that is compacted after the pass.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class StepList {
 public:
  explicit StepList(int slot) : slot_(slot) {}

  void Add(Component* c);
  void Remove(Component* c);
  size_t size() const { return items_.size(); }

  /// Calls step on every member present when the pass began, in the order they were added.
  template <class Fn>
  void Run(Fn&& step) {
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i)
      if (Component* c = items_[i]) step(*c);
    if (holes_) Compact();
  }

 private:
  void Compact();

  int slot_;  // which of Component::stepSlot_ holds our index
  std::vector<Component*> items_;  // non-owning; members remove themselves before deletion
  size_t holes_ = 0;
};

}  // namespace engine
