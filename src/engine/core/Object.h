// Identity of engine objects (game objects and components) and the safe handles that
// refer to them across frames.
//
// Every Object takes a slot in one process-wide table when it is constructed and frees it
// when it is deleted. A Ref<T> stores {slot, generation}; once the object is gone, or its
// slot reused, the generation no longer matches and the Ref reads as missing (null).
// All of this is main-thread only, like the rest of the engine.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = null id
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr explicit operator bool() const { return generation != 0; }
};

class Object;

/// The slot table behind ObjectId. Internal to the engine.
class ObjectTable {
 public:
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  /// The live object for id, or nullptr when it has been deleted.
  static Object* Lookup(ObjectId id) {
    auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static size_t LiveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();
};

class Object {
 public:
  Object() : id_(ObjectTable::Register(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { ObjectTable::Unregister(id_); }

  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

/// Weak handle to an Object of type T. Reads as null once the object is destroyed
/// (at the end of the frame of its Destroy call). Copyable, cheap, never dangling.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* object) : id_(object ? object->id() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The object, or nullptr when missing. Valid until the end of the current frame.
  T* get() const { return static_cast<T*>(ObjectTable::Lookup(id_)); }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  ObjectId id_;
};

}  // namespace engine
