/*
 * Runs one splash overlay: Awake gathers the children, Show activates the object and restarts both
 * countdown and animations, and Update switches the object off once the time is spent.
 */
#include "ui/UIScreenEffectPaint.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace game {

void UIScreenEffectPaint::Awake() {
  for (engine::Transform* child : transform().children()) paintObjects.emplace_back(&child->gameObject());
  // Each child adds an entry to both lists even when it lacks the component, so indices match
  // paintObjects and the loops in Show must test for null.
  for (const auto& o : paintObjects) {
    images.emplace_back(o->GetComponent<engine::Image>());
    animators.emplace_back(o->GetComponent<engine::Animator>());
  }
}

void UIScreenEffectPaint::Show() {
  gameObject().SetActive(true);
  showTime = kShowSeconds;
  for (const auto& a : animators)
    if (a) a->Play(kSplashState, 0, 0);
}

void UIScreenEffectPaint::Show(engine::Color color) {
  // Shown first: an overlay hidden since it was loaded finds its images only when it wakes.
  Show();
  for (const auto& image : images)
    if (image) image->color = color;
}

void UIScreenEffectPaint::Update() {
  showTime -= engine::Time::deltaTime();
  if (showTime <= 0) gameObject().SetActive(false);
}

}  // namespace game
