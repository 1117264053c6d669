/*
 * Keeps a zero-based level counter that the buttons step and LoadLevel sends out through
 * OnLoadLevel. The setter, the steps and the reset all go through SetCounter, which clamps the
 * value and rewrites the label, so the two stay in step. Start reports missing references in one
 * warning, then wires the buttons that are set.
 */
#include "ui/UIScreenLevelSelect.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void UIScreenLevelSelect::Start() {
  LogMissingReferences();
  Wire(buttonDecrease, this, [this] { DecreaseLevel(1); });
  Wire(buttonIncrease, this, [this] { IncreaseLevel(1); });
  Wire(buttonDecrease5, this, [this] { DecreaseLevel(5); });
  Wire(buttonIncrease5, this, [this] { IncreaseLevel(5); });
  Wire(buttonLoad, this, &UIScreenLevelSelect::LoadLevel);
  Wire(buttonResetAccount, this, &UIScreenLevelSelect::ResetAccount);
  Wire(buttonClose, this, &UIScreenLevelSelect::Close);
}

void UIScreenLevelSelect::SetLevelNumber(int levelNumber) { SetCounter(levelNumber); }
// Widened to 64 bits before the arithmetic, so a step cannot overflow int32 before SetCounter
// clamps it: at kMaxCounter, adding 5 leaves kMaxCounter.
void UIScreenLevelSelect::DecreaseLevel(int count) { SetCounter(int64_t{level} - count); }
void UIScreenLevelSelect::IncreaseLevel(int count) { SetCounter(int64_t{level} + count); }

void UIScreenLevelSelect::LoadLevel() { OnLoadLevel.Invoke(level); }

void UIScreenLevelSelect::ResetAccount() {
  OnResetAccount.Invoke();
  SetCounter(0);  // where a reset account stands
}

void UIScreenLevelSelect::Close() { Deactivate(); }

void UIScreenLevelSelect::SetCounter(int64_t value) {
  // Counter 2 less 5 gives -3, which is stored as 0 and labelled 1.
  level = static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMaxCounter));
  SetLabel(textLevelNumber, std::to_string(level + 1));
}

void UIScreenLevelSelect::LogMissingReferences() const {
  const std::pair<const char*, bool> references[] = {
      {"buttonDecrease", !buttonDecrease},   {"buttonDecrease5", !buttonDecrease5},
      {"buttonIncrease", !buttonIncrease},   {"buttonIncrease5", !buttonIncrease5},
      {"textLevelNumber", !textLevelNumber}, {"buttonLoad", !buttonLoad},
      {"buttonResetAccount", !buttonResetAccount}, {"buttonClose", !buttonClose}};
  std::string missing;
  // The separator is added only before the second and later names, giving for example "buttonLoad,
  // buttonClose".
  for (const auto& [name, isMissing] : references)
    if (isMissing) missing += (missing.empty() ? "" : ", ") + std::string(name);
  if (!missing.empty())
    engine::Log::Warning(engine::LogCategory::Ui, "Level select \"", gameObject().name, "\" has no ", missing,
                         ": those controls do nothing");
}

}  // namespace game
