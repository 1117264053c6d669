// The UI's icons as signed distances, so a texture of any size draws them crisp: negative
// inside, in units of the icon's half side (the icon spans -1..1 on both axes, y up).
//
// Each icon has a body and, for some, a detail (a coin's rim and mark, a gift's ribbon, a
// skull's eyes): the texture paints the detail in a second colour, or cuts it out of the
// body when it has only one.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class Icon { Coin, Menu, Restart, Pause, Settings, Play, Close, Home, Gift, Boss, Weapon, Lock, Star };

struct IconDistance {
  float body = 1;    // < 0 inside the icon
  float detail = 1;  // < 0 on the detail (always within the body)
};

class IconShapes {
 public:
  static std::optional<Icon> Find(std::string_view name);
  /// Every icon's name, for error messages.
  static std::span<const std::string_view> Names();
  /// The distances at (x, y) in -1..1.
  static IconDistance At(Icon icon, float x, float y);
};

}  // namespace engine
