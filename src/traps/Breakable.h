// An object that swaps itself for its broken version: when a collider tagged otherTag
// enters its trigger volume, or when a blast calls ActivateBreakable. Breaking counts one
// hit on its TrapPart's trap, activates its first waypoint trigger, switches on the first
// child of its parent (the broken version, kept inactive beside it) and removes the object.
// It breaks once.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Breakable : public engine::Component {
 public:
  std::string otherTag;  // tag of what breaks it on touch; empty: only blasts do
  engine::Ref<engine::GameObject> activateOnDeath;  // kept for scene data; breaking does not use it

  template <class F>
  static void DeclareFields(F& f) {
    f.Field("otherTag", &Breakable::otherTag).Field("activateOnDeath", &Breakable::activateOnDeath);
  }

  /// Breaks now; nothing once broken, or (logged once) without a broken version to show.
  void ActivateBreakable();
  /// The first child of its parent, or nullptr when there is none (or it is this object).
  engine::GameObject* BrokenVersion() const;
  /// Empty when the set-up can work, else what is wrong (for the log and the data check).
  /// checkLayout: also the broken version (not for a template's root, placed later).
  std::string Problem(bool checkLayout = true) const;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  int otherTagId_ = -1;  // otherTag resolved at creation; -1 matches nothing
  bool broken_ = false;
  bool reported_ = false;  // a missing broken version is logged once
};

}  // namespace game
