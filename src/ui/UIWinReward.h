// The reward a won level hands out, on the win screen: one object per level kind (a weapon
// level's new weapon, a gift level's gift, a boss level's trophy), of which the one for the
// level just won is shown and the others hidden. A normal level shows none. Any of the
// objects may be left unset; that kind then shows nothing.
#pragma once

#include "common/SceneLevelType.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class UIWinReward : public engine::Component {
 public:
  engine::Ref<engine::GameObject> weapon;
  engine::Ref<engine::GameObject> gift;
  engine::Ref<engine::GameObject> boss;

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("weapon", &UIWinReward::weapon).Field("gift", &UIWinReward::gift).Field("boss", &UIWinReward::boss);
  }

  void Show(SceneLevelType type);
};

}  // namespace game
