// The size of the screen (window or headless surface) in pixels, and its safe area
// (the part not covered by notches and rounded corners). Pixel coordinates have their
// origin at the bottom-left corner, y up.
#pragma once

namespace engine {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class Screen {
 public:
  static int width();
  static int height();
  /// The whole screen unless the platform reports insets.
  static ScreenRect safeArea();
  /// Set by the platform layer (window size changes) and by tests. Default 540x960 (portrait).
  static void SetSize(int width, int height);
  static void SetSafeArea(ScreenRect area);
};

}  // namespace engine
