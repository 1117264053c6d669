#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Size classes of 16 bytes up to 512; bigger components come from the global heap. Freed
// blocks go on their class's free list and are never handed back: a level's components
// are made and destroyed over and over at a few sizes. Under AddressSanitizer the pools
// step aside, so that a use after free still gets reported.
#if defined(__SANITIZE_ADDRESS__)
#define SPLASHRUSH_COMPONENT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPLASHRUSH_COMPONENT_POOLS 0
#endif
#endif
#ifndef SPLASHRUSH_COMPONENT_POOLS
#define SPLASHRUSH_COMPONENT_POOLS 1
#endif
constexpr bool kPooled = SPLASHRUSH_COMPONENT_POOLS;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct SizeClass {
  void* free = nullptr;  // singly linked through the first word of each free block
  std::byte* next = nullptr;
  std::byte* end = nullptr;
};

SizeClass* Classes() {
  // Never destroyed: components of worlds torn down at exit come back to it.
  static SizeClass* classes = new SizeClass[kMaxPooled / kGrain + 1];
  return classes;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Component::operator new(std::size_t size) {
  if (!kPooled || size > kMaxPooled) return ::operator new(size);
  SizeClass& c = Classes()[ClassOf(size)];
  if (c.free) {
    void* p = c.free;
    c.free = *static_cast<void**>(p);
    return p;
  }
  const std::size_t block = ClassOf(size) * kGrain;
  if (static_cast<std::size_t>(c.end - c.next) < block) {
    c.next = static_cast<std::byte*>(::operator new(kSlabBytes));
    c.end = c.next + kSlabBytes;
  }
  void* p = c.next;
  c.next += block;
  return p;
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size > kMaxPooled) return ::operator delete(p, size);
  SizeClass& c = Classes()[ClassOf(size)];
  *static_cast<void**>(p) = c.free;
  c.free = p;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Not awoken yet on an active object: an earlier component's Awake is switching this one
  // while the activation pass is under way; that pass runs its Awake, then its OnEnable.
  if (!gameObject_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    RunEnable();
  } else {
    RunDisable();
  }
}

void Component::RunAwake() {
  if (awoken_) return;
  awoken_ = true;
  Awake();
}

void Component::RunEnable() {
  if (running_ || !enabled_) return;
  running_ = true;
  OnEnable();
  if (!running_) return;  // disabled itself in OnEnable
  World& world = gameObject_->world();
  if (!started_) {
    if (!startQueued_) {
      startQueued_ = true;
      world.QueueStart(*this);
    }
  } else {
    world.AddToStepLists(*this);
  }
}

void Component::RunDisable() {
  if (!running_) return;
  running_ = false;
  gameObject_->world().RemoveFromStepLists(*this);
  OnDisable();
}

void Component::StartRoutine(Routine routine) {
  if (!gameObject_->activeInHierarchy()) {
    Log::Warning("Routine not started: object \"", gameObject_->name, "\" is inactive");
    return;
  }
  gameObject_->world().routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { gameObject_->world().routines().StopAll(*this); }

}  // namespace engine
