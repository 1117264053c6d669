// Base of every behaviour attached to a GameObject.
//
// The engine calls the steps below, in this order over an object's life:
//   Awake       once, the first time the object is active in the hierarchy (even when the
//               component itself is disabled)
//   OnEnable    each time the component becomes enabled and its object active
//   Start       once, before the first FixedUpdate/Update, when enabled and active
//   FixedUpdate each physics step (0.02 s), then Update and LateUpdate each frame
//   OnDisable   each time it stops being enabled-and-active (also before destruction)
//   OnDestroy   once, when destroyed, if Awake ran
// Inactive objects and disabled components receive no per-frame or per-step calls. Only
// components that override a per-frame step are visited for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;
class TagName;

enum StepBits : uint8_t {
  kStepUpdate = 1 << 0,
  kStepFixedUpdate = 1 << 1,
  kStepLateUpdate = 1 << 2,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // Components live in pools by size, so that the ones a frame steps through lie close
  // together: an Update pass over components scattered between their objects is bound by
  // cache misses, not by the calls. Main thread only, like the rest of the engine.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
  }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  /// Enabling runs OnEnable (and Start later, once); disabling runs OnDisable.
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return running_; }
  const ComponentType& type() const { return *type_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  bool CompareTag(std::string_view tag) const;
  bool CompareTag(const TagName& tag) const;

  /// Runs routine until its first wait; it is resumed by the frame loop from then on.
  /// Refused (with a warning) when the object is inactive.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // --- engine-called steps ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// A collider of this object started overlapping a trigger, or this trigger was entered.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  /// A pair that raised OnTriggerEnter stopped overlapping, or the other side was disabled or
  /// destroyed (then only the living side hears it, and `other` is valid only during the call).
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  /// The application is quitting or going to the background.
  virtual void OnApplicationQuit() {}
  /// An animation playing on this object reached an event naming function.
  virtual void OnAnimationEvent(const std::string& /*function*/) {}
  /// Internal hooks for engine components (physics): the object's layer or parent changed.
  virtual void OnLayerChanged() {}
  virtual void OnTransformParentChanged() {}

 private:
  friend class GameObject;
  friend class World;
  friend class StepList;
  friend class RoutineScheduler;

  void RunAwake();
  void RunEnable();
  void RunDisable();

  GameObject* gameObject_ = nullptr;  // non-owning: the object owns its components
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;      // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  uint8_t steps_ = 0;         // StepBits this type overrides
  int32_t stepSlot_[3] = {-1, -1, -1};
  int32_t routineCount_ = 0;
};

}  // namespace engine
