// Linear RGBA colour, components 0..1.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace engine {

// Constructors and operators leave components unclamped, so a sum or scale may pass 1 until ToByte
// limits it.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  // Scales alpha along with the colour: white() * 0.5f is half transparent, not opaque grey.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Exact comparison per component, so results of arithmetic may differ by a rounding error and a
  // NaN component never compares equal.
  constexpr bool operator==(const Color&) const = default;
};

/// A colour component 0..1 (clamped; NaN reads as 0) as an 8-bit channel value, rounded to nearest.
inline uint8_t ToByte(float component) {
  // Negated so that NaN, which fails every comparison, returns here; component <= 0.0f would let
  // it reach lround.
  if (!(component > 0.0f)) return 0;
  if (component >= 1.0f) return 255;
  // Halves round away from zero: 0.5 gives 127.5, hence 128.
  return static_cast<uint8_t>(std::lround(component * 255.0f));
}

}  // namespace engine
