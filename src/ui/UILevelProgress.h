// The start screen's row of level nodes covering the block of levels that holds the
// current one: earlier levels complete, the current one active with its number, later ones
// closed, each with a marker for boss, gift and weapon levels.
#pragma once

#include <vector>

#include "common/SceneLevelType.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ui/UITypes.h"

namespace game {

class UILevelProgressNode : public engine::Component {
 public:
  engine::Ref<engine::GameObject> levelComplete, levelActive, levelClosed, levelNumber, popupBoss, popupGift,
      popupWeapon;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("levelComplete", &UILevelProgressNode::levelComplete)
        .Field("levelActive", &UILevelProgressNode::levelActive)
        .Field("levelClosed", &UILevelProgressNode::levelClosed)
        .Field("levelNumber", &UILevelProgressNode::levelNumber)
        .Field("popupBoss", &UILevelProgressNode::popupBoss)
        .Field("popupGift", &UILevelProgressNode::popupGift)
        .Field("popupWeapon", &UILevelProgressNode::popupWeapon);
  }

  void Init(LevelProgressNodeType nodeType, SceneLevelType popupType, int level);
};

class UILevelProgress : public engine::Component {
 public:
  std::vector<engine::Ref<UILevelProgressNode>> levelNodes;  // display order; the block size
  /// The campaign's level kinds by level index, handed over by the game manager; levels
  /// past its end show no marker.
  std::vector<SceneLevelType> levelTypes;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("levelNodes", &UILevelProgress::levelNodes);
  }

  /// Lays the nodes out for the zero-based current level.
  void SetLevelNumber(int number);
  void SetLevelTypes(std::vector<SceneLevelType> types) { levelTypes = std::move(types); }
};

}  // namespace game
