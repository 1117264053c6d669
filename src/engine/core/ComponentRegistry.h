// Component classes by their data-file name. Each subsystem registers its components in
// one function (RegisterEngineComponents, RegisterGameComponents, ...), called at start-up;
// explicit calls instead of static initialisers, which a static library would drop.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/Fields.h"

namespace engine {

class ComponentRegistry {
 public:
  template <class T>
  static void Register(std::string name) {
    ComponentType& type = ComponentType::Of<T>();
    type.name = name;
    if constexpr (HasDeclaredFields<T>) {
      type.fields = const_cast<std::vector<FieldInfo>*>(&FieldsOf<T>());
    } else {
      type.fields = &NoFields();
    }
    Types()[std::move(name)] = &type;
  }

  /// The type registered under name, or nullptr.
  static const ComponentType* Find(std::string_view name);
  static const std::map<std::string, ComponentType*, std::less<>>& All() { return Types(); }

 private:
  static std::map<std::string, ComponentType*, std::less<>>& Types();
  static std::vector<FieldInfo>& NoFields();
};

}  // namespace engine
