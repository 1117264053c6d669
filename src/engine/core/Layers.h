// The 32 physics/render layers: names and which pairs collide, as set by the project settings.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int Count = 32;
  static constexpr uint32_t Everything = 0xFFFFFFFFu;

  /// Layer index for name, or -1.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  /// Bit mask of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);

  static void SetName(int layer, std::string name);
  /// Whether objects on layers a and b may touch (symmetric). All pairs collide by default.
  static bool Collides(int a, int b) { return (Matrix()[a & 31] >> (b & 31)) & 1u; }
  static uint32_t CollisionMaskOf(int layer) { return Matrix()[layer & 31]; }
  static void SetCollides(int a, int b, bool collide);
  /// Back to the defaults: built-in names only, every pair collides.
  static void Reset();

 private:
  static std::array<uint32_t, Count>& Matrix();
  static std::array<std::string, Count>& Names();
};

}  // namespace engine
