// The one instance per world of a component that the game reaches from anywhere (game
// manager, prefab list, audio manager, camera rig). Register it in Awake, read it through
// a static accessor:
//
//   void GameManager::Awake() {
//     if (!SceneSingleton<GameManager>::Register(*this, DuplicatePolicy::DestroyDuplicate,
//                                                SingletonLifetime::Persistent))
//       return;  // a duplicate: it does not set itself up
//     ...
//   }
//   static GameManager* Instanse() { return SceneSingleton<GameManager>::Get(); }
//
// Each World keeps its own instances: one registered in a world is not seen from another.
// The instance is held by a Ref, so once its object is deleted (at the end of its Destroy
// frame, or with its scene) Get returns nullptr and the next instance to Register takes
// its place. The duplicate policy and lifetime are the type's own: pass the same ones at
// its single Register call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

/// What Register does with a second instance while the first is alive in the same world.
enum class DuplicatePolicy : uint8_t {
  DestroyDuplicate,  // the later one destroys its own object (children too) at the end of the frame
  IgnoreDuplicate,   // the later one stays where it is, unregistered; Get keeps returning the first
};

enum class SingletonLifetime : uint8_t {
  Scene,       // goes with its scene; the next scene's instance registers after the load
  Persistent,  // its object is marked DontDestroyOnLoad (so it must be a root object)
};

namespace detail {
/// A distinct slot number per singleton type, handed out on first use.
inline size_t NextSingletonSlot() {
  static size_t next = 0;
  return next++;
}
}  // namespace detail

template <class T>
class SceneSingleton {
 public:
  /// Makes instance the one of its world unless another is alive there: then policy
  /// decides and the result is false. True for the instance (also when it registers again).
  static bool Register(T& instance, DuplicatePolicy policy, SingletonLifetime lifetime = SingletonLifetime::Scene) {
    static_assert(std::is_base_of_v<Component, T>, "scene singletons are components");
    World& world = instance.gameObject().world();
    Ref<Component>& slot = world.singletonSlot(Slot());
    if (Component* first = slot.get(); first && first != &instance) {
      if (policy == DuplicatePolicy::DestroyDuplicate) world.Destroy(&instance.gameObject());
      return false;
    }
    slot = &instance;
    if (lifetime == SingletonLifetime::Persistent) world.DontDestroyOnLoad(instance.gameObject());
    return true;
  }

  /// The instance of the current world, or nullptr (none registered, its object deleted,
  /// or no current world). Valid until the end of the frame, like Ref::get.
  static T* Get() {
    World* world = World::CurrentOrNull();
    return world ? Get(*world) : nullptr;
  }
  static T* Get(World& world) { return static_cast<T*>(world.singletonSlot(Slot()).get()); }

 private:
  static size_t Slot() {
    static const size_t slot = detail::NextSingletonSlot();
    return slot;
  }
};

}  // namespace engine
