// Names of enumeration values for data files. An enum E gets names by an overload found
// next to it:
//   inline std::span<const engine::EnumEntry<E>> EnumValueNames(E) { static constexpr ... }
#pragma once

#include <span>
#include <string_view>

namespace engine {

template <class E>
struct EnumEntry {
  std::string_view name;
  E value;
};

}  // namespace engine
