/*
 * Enabling lists the light in its world's RenderScene, disabling or destruction takes it off
 * again, and main() asks the current scene which light to draw with.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderScene.h"

namespace engine {

// Takes a light destroyed while still enabled off the scene's list.
Light::~Light() { OnDisable(); }

Vector3 Light::direction() const { return transform().forward().normalized(); }

float Light::effectiveShadowStrength() const {
  if (!shadows || !(shadowStrength > 0.0f)) return 0.0f;  // also NaN
  return std::min(shadowStrength, 1.0f);
}

Light* Light::main() {
  const RenderScene* scene = RenderScene::Current();
  return scene ? scene->mainLight() : nullptr;
}

void Light::OnEnable() { RenderScene::Of(gameObject().world()).Join(*this); }

void Light::OnDisable() {
  if (scene_) scene_->Leave(*this);
}

}  // namespace engine
