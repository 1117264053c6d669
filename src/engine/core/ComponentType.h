// Run-time description of a component class: its registered name, a factory, which
// per-frame steps it overrides, and (once registered) its designer fields.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct FieldInfo;

struct ComponentType {
  std::string name;  // empty until registered
  std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract classes
  uint8_t steps = 0;
  /// Designer fields; filled by ComponentRegistry::Register.
  std::vector<FieldInfo>* fields = nullptr;
  /// Converts a component of this type to a pointer to the most derived object, which is
  /// what the field accessors expect.
  void* (*self)(Component&) = nullptr;

  template <class T>
  static ComponentType& Of();
};

namespace detail {

template <class T>
constexpr uint8_t StepsOf() {
  uint8_t steps = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) steps |= kStepUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) steps |= kStepFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) steps |= kStepLateUpdate;
  return steps;
}

}  // namespace detail

template <class T>
ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>);
  static ComponentType type = [] {
    ComponentType t;
    if constexpr (!std::is_abstract_v<T>) {
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    t.steps = detail::StepsOf<T>();
    t.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    return t;
  }();
  return type;
}

}  // namespace engine
