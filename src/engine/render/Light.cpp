#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderScene.h"

namespace engine {

Light::~Light() { OnDisable(); }

Vector3 Light::direction() const { return transform().forward().normalized(); }

Light* Light::main() {
  const RenderScene* scene = RenderScene::Current();
  return scene ? scene->mainLight() : nullptr;
}

void Light::OnEnable() { RenderScene::Of(gameObject().world()).Join(*this); }

void Light::OnDisable() {
  if (scene_) scene_->Leave(*this);
}

}  // namespace engine
