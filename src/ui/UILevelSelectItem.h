// A level entry a designer may place in a level list: its index and its name. It has no
// behaviour of its own and nothing in the game reads it yet.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

class UILevelSelectItem : public engine::Component {
 public:
  int32_t number = 0;     // level index, from 0
  std::string levelName;  // shown name of the level

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("number", &UILevelSelectItem::number).Field("levelName", &UILevelSelectItem::levelName);
  }
};

}  // namespace game
