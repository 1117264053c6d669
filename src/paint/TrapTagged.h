// The search both paintable-trap components spread themselves with: every object tagged
// "Trap" at and below a trap's root.
#pragma once

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The trap-tagged objects at and below node, depth-first pre-order, node itself first when
/// tagged. An untagged object is skipped but its subtree is still searched. The pointers
/// are valid for the current frame (destruction is deferred to its end).
std::vector<engine::GameObject*> FindTrapTagged(engine::Transform& node);

}  // namespace game
