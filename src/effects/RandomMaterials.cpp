/*
 * Draws a list index once, in Start, and hands that material to the object's renderer, with a
 * warning if there is none.
 */
#include "effects/RandomMaterials.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void RandomMaterials::Start() {
  if (randomMaterials.empty()) return;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) {
    engine::Log::Warning(engine::LogCategory::Game, "RandomMaterials on \"", gameObject().name,
                         "\": no MeshRenderer to give a material to");
    return;
  }
  // The upper bound is excluded: three materials give 0, 1 or 2.
  const int index = engine::Random::Range(0, static_cast<int>(randomMaterials.size()));
  renderer->SetMaterial(0, randomMaterials[index]);
}

}  // namespace game
