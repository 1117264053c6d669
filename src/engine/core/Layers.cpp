/*
 * Keeps layer names and a 32-row collision table in which bit b of row a says whether layers a and
 * b meet. Both tables are function-local statics, built on first use. Name lookups scan linearly,
 * so the lowest index wins when two layers share a name.
 */
#include "engine/core/Layers.h"

namespace engine {

std::array<uint32_t, LayerMask::Count>& LayerMask::Matrix() {
  static std::array<uint32_t, Count> matrix = [] {
    std::array<uint32_t, Count> m;
    m.fill(Everything);
    return m;
  }();
  return matrix;
}

std::array<std::string, LayerMask::Count>& LayerMask::Names() {
  static std::array<std::string, Count> names{"Default"};
  return names;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < Count; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < Count ? Names()[layer] : none;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

void LayerMask::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < Count) Names()[layer] = std::move(name);
}

void LayerMask::SetCollides(int a, int b, bool collide) {
  auto& m = Matrix();
  a &= 31;
  b &= 31;
  // Both rows change together because Collides reads only the row of its first argument.
  if (collide) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
}

void LayerMask::Reset() {
  Matrix().fill(Everything);
  Names() = {};
  Names()[0] = "Default";
}

}  // namespace engine
