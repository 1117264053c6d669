/*
 * Hands out object slots and recycles them through a free list. Unregistering bumps the slot's
 * generation, which is what makes old ids stop matching. For example, after {5, 1} is freed, the
 * next object there gets {5, 2}.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
  // Slot 0 stays unused so that a zero-initialised id is never valid.
  static std::vector<Slot> slots(1);
  return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

ObjectId ObjectTable::Register(Object* object) {
  auto& slots = Slots();
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
  auto& slots = Slots();
  // A null or stale id must not clear a slot that now belongs to another object.
  if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
  Slot& s = slots[id.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;  // never hand out the null generation
  FreeList().push_back(id.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const Slot& s : Slots()) n += s.object != nullptr;
  return n;
}

}  // namespace engine
