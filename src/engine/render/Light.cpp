#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}

}  // namespace

Light::~Light() { OnDisable(); }

Vector3 Light::direction() const { return transform().forward().normalized(); }

Light* Light::main() {
  World* world = World::CurrentOrNull();
  for (Light* l : Enabled())
    if (&l->gameObject().world() == world) return l;
  return nullptr;
}

void Light::OnEnable() {
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Light::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace engine
