/*
 * Puts a one-time arming guard in front of TimedTrigger's activation and gives derived traps their
 * animation, effect, warning and removal steps.
 */
#include "traps/TrapCharacter.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

void TrapCharacter::Activate() {
  // The armed test comes first so that later calls are not counted. A refused count leaves the
  // flag unset, and the next call tries again.
  if (alreadyActivated || !CountActivation()) return;
  // Set before the base call, which may act at once, so an Activate made during that action is
  // already ignored.
  alreadyActivated = true;
  TimedTrigger::Activate();
}

void TrapCharacter::Awake() {
  TimedTrigger::Awake();
  if (!animator) WarnMissing("no animator", "it acts without its animation");
  attack_ = FindTrigger("Attack");
}

engine::Animator::ParameterId TrapCharacter::FindTrigger(std::string_view name) const {
  const engine::Animator* a = animator.get();
  return a ? a->FindParameter(name) : engine::Animator::ParameterId{};
}

void TrapCharacter::SetTrigger(engine::Animator::ParameterId id) {
  if (engine::Animator* a = animator.get()) a->SetTrigger(id);
}

void TrapCharacter::SwitchEffectOff() {
  if (engine::GameObject* e = effect.get()) e->SetActive(false);
}

void TrapCharacter::WarnMissing(std::string_view what, std::string_view consequence) const {
  engine::Log::Warning(engine::LogCategory::Game, "Trap \"", gameObject().name, "\" has ", what, ": ", consequence);
}

engine::Routine TrapCharacter::Removal() {
  co_await engine::WaitForSeconds(destroyTimer);
  engine::Destroy(&gameObject());
}

}  // namespace game
