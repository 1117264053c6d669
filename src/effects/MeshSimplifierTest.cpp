/*
 * Runs a mesh simplifier over the object's own mesh on request, all within one Update call.
 */
#include "effects/MeshSimplifierTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "packages/simplifier/MeshSimplifier.h"

namespace game {

void MeshSimplifierTest::Update() {
  if (!activate) return;
  // Cleared before the checks, so a request that cannot be met warns once instead of every frame.
  activate = false;
  auto* holder = GetComponent<engine::MeshRenderer>();
  if (!holder || !holder->mesh) {
    engine::Log::Warning(engine::LogCategory::Game, "MeshSimplifierTest on \"", gameObject().name,
                         "\": no MeshRenderer with a mesh to simplify");
    return;
  }
  packages::MeshSimplifier simplifier;
  simplifier.Initialize(*holder->mesh);
  simplifier.SimplifyMesh(quality);
  holder->mesh = simplifier.ToMesh();
}

}  // namespace game
