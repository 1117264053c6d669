/*
 * Holds the screen size and safe area in one process-wide state, created on first use.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
  int width = 540, height = 960;
  bool customSafeArea = false;
  ScreenRect safeArea;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

ScreenRect Screen::safeArea() {
  const ScreenState& s = S();
  if (s.customSafeArea) return s.safeArea;
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSize(int width, int height) {
  // Sizes below 1 become 1, so neither dimension is ever 0.
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}

void Screen::SetSafeArea(ScreenRect area) {
  // From now on SetSize no longer affects what safeArea returns.
  S().customSafeArea = true;
  S().safeArea = area;
}

}  // namespace engine
