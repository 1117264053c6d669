/*
 * Gathers the parts below a trap, counts the hits they report and carries out the activation in
 * delayed routines. Awake has to run before hits can count, since it hands each part the reference
 * through which they arrive. Both PlusHit forms lead to Activate, which starts two independent
 * routines: one for the clip, the parts and the triggers, the other to stop the paint.
 */
#include "traps/TrapsActivator.h"

#include "common/GameLevelBase.h"
#include "common/WaypointTrigger.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "paint/PaintableTrap.h"
#include "traps/TrapPart.h"

namespace game {

void TrapsActivator::Awake() {
  trapParts.clear();
  for (TrapPart* part : FindTrapParts(transform(), /*ignoreTrapActivator=*/true)) {
    trapParts.emplace_back(part);
    part->Init(this);
  }
  if (trapParts.empty())
    engine::Log::Warning(engine::LogCategory::Game, "TrapsActivator on \"", gameObject().name,
                         "\" has no TrapPart below it: shots cannot wake it, only its triggers can");
  if (hitsToActivate < 0)
    engine::Log::Error(engine::LogCategory::Game, "TrapsActivator on \"", gameObject().name, "\" has hitsToActivate ",
                       hitsToActivate, ": the first hit wakes it");
}

// The flag spares only the node the search starts from. The recursion passes false, so a nested
// activator cuts off its whole subtree and keeps its parts to itself.
std::vector<TrapPart*> TrapsActivator::FindTrapParts(engine::Transform& node, bool ignoreTrapActivator) {
  std::vector<TrapPart*> found;
  if (!ignoreTrapActivator && node.gameObject().GetComponent<TrapsActivator>()) return found;  // a nested trap's
  if (auto* part = node.gameObject().GetComponent<TrapPart>()) found.push_back(part);
  for (engine::Transform* child : node.children()) {
    std::vector<TrapPart*> below = FindTrapParts(*child, false);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

// With hitsToActivate 3 the third hit activates. Activate then clears the counter, so the next
// activation takes three more, unless onlyOneActivation has spent the trap.
void TrapsActivator::PlusHit() {
  ++hits;
  if (hits >= hitsToActivate) Activate();
}

// With hitsToActivate 200 a worth of 100 is just enough (2 × 100 >= 200); with 201 it does nothing
// and is not remembered for later hits.
void TrapsActivator::PlusHit(int worth) {
  // 64-bit: a huge worth must not wrap around to a small one.
  if (2 * static_cast<int64_t>(worth) >= hitsToActivate) Activate();
}

void TrapsActivator::Activate() {
  if (onlyOneActivation && alreadyActivated) return;
  // The level counts a trap once, however often it is activated again; alreadyActivated must
  // therefore be set only after this test.
  if (!alreadyActivated)
    if (GameLevelBase* level = GameLevelBase::Current()) level->CountTrapActivated();
  StartRoutine(TrapActivate());
  StartRoutine(PaintableSurfaceDeactivate(kPaintStopDelay));
  hits = 0;
  alreadyActivated = true;
}

engine::Routine TrapsActivator::TrapActivate() {
  co_await engine::WaitForSeconds(activationTime);
  if (auto* animation = GetComponent<engine::Animation>()) animation->Play();
  // Tested after the wait: of several activations pending at once, the first to get here takes the
  // parts and the others skip them.
  if (!alreadyColored) {
    alreadyColored = true;
    // Copies: a part's trigger may change the list while it runs.
    const auto parts = trapParts;
    for (const auto& part : parts)
      if (part) part->ActivateTrigger();
  }
  std::vector<WaypointTrigger*> triggers;
  gameObject().GetComponents(triggers);
  for (WaypointTrigger* t : triggers) t->Activate();
}

engine::Routine TrapsActivator::PaintableSurfaceDeactivate(float time) {
  co_await engine::WaitForSeconds(time);
  if (auto* paintable = GetComponent<PaintableTrap>()) paintable->Deactivate();
}

}  // namespace game
