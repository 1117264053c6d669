// What an enemy sees of the level that registered it: the player to chase and strike.
// GameLevel derives from it; enemies sit below level/ and player/ in the folder order.
#pragma once

#include "common/PlayerBase.h"
#include "engine/core/Component.h"

namespace game {

class GameLevelBase : public engine::Component {
 public:
  /// The level's player, or nullptr before it is created (or once it is gone). Valid for
  /// the current frame.
  virtual PlayerBase* GetPlayer() const = 0;
};

}  // namespace game
