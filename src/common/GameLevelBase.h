// What the rooms below level/ see of the level: the player that enemies chase and strike,
// and the outcome a scripted trigger can force. GameLevel derives from it.
#pragma once

#include "common/PlayerBase.h"
#include "engine/core/Component.h"

namespace game {

class GameLevelBase : public engine::Component {
 public:
  /// The level's player, or nullptr before it is created (or once it is gone). Valid for
  /// the current frame.
  virtual PlayerBase* GetPlayer() const = 0;
  /// End the level won / lost; only the first outcome of a level counts.
  virtual void Win() = 0;
  virtual void Loose() = 0;
};

}  // namespace game
