/*
 * Picks one hidden paint overlay at random and shows it in the requested tint, leaving those
 * already playing alone.
 */
#include "ui/UIScreenEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "ui/UIScreenEffectPaint.h"

namespace game {

void UIScreenEffects::Awake() {
  engine::SceneSingleton<UIScreenEffects>::Register(*this, engine::DuplicatePolicy::IgnoreDuplicate);
  for (engine::Transform* child : transform().children())
    if (auto* paint = child->gameObject().GetComponent<UIScreenEffectPaint>()) paintEffects.emplace_back(paint);
}

void UIScreenEffects::ShowPaintEffect() { ShowPaintEffect(effectPaintDefault); }

void UIScreenEffects::ShowPaintEffect(engine::Color color) {
  std::vector<UIScreenEffectPaint*> hidden;
  // The overlay's own Show sets this active flag and its Update clears it, so an overlay becomes a
  // candidate again when its time runs out.
  for (const auto& effect : paintEffects)
    if (effect && !effect->gameObject().activeSelf()) hidden.push_back(effect.get());
  // An empty list has no valid index for the random pick below.
  if (hidden.empty()) return;
  hidden[engine::Random::Range(0, static_cast<int>(hidden.size()))]->Show(color);
}

}  // namespace game
