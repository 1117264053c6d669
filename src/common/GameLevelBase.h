// What the rooms below level/ see of the level: the player that enemies chase and strike,
// the outcome a scripted trigger can force, and the tally of traps woken. GameLevel derives
// from it; the first level of a scene is its world's current one.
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

  /// The level of the current scene, or nullptr. Valid for the current frame.
  static GameLevelBase* Current();
  /// Traps woken in this level so far; a trap counts once however often it wakes.
  int trapsActivated() const { return trapsActivated_; }
  void CountTrapActivated() { ++trapsActivated_; }

  void Awake() override;

 private:
  int trapsActivated_ = 0;
};

}  // namespace game
