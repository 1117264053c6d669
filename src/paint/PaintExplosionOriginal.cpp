/*
 * Picks the first decal's shape on Awake, once the base has gathered the painters, and leaves the
 * search for material switchers to Start, because that needs the position and the finalRadius set
 * after creation.
 */
#include "paint/PaintExplosionOriginal.h"

#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/meshpaint/DecalPainter.h"
#include "paint/TriggerMaterialSwitcher.h"

namespace game {

void PaintExplosionOriginal::Awake() {
  PaintExplosion::Awake();
  if (!randomShapes || paintShapes.empty() || paintDecals.empty() || !paintDecals.front()) return;
  // Relies on Range leaving out its upper bound: three shapes give index 0, 1 or 2.
  paintDecals.front()->shape = paintShapes[engine::Random::Range(0, static_cast<int>(paintShapes.size()))];
}

std::string PaintExplosionOriginal::Problem() const {
  if (std::string p = PaintExplosion::Problem(); !p.empty()) return p;
  if (!randomShapes) return "";
  if (paintShapes.empty()) return "randomShapes is set but paintShapes is empty";
  if (!GetComponent<packages::DecalPainter>()) return "randomShapes is set but it has no DecalPainter to take a shape";
  return "";
}

void PaintExplosionOriginal::ActivateMaterialSwitchers() {
  // The switcher is looked up on the collider's own object, not on its parents.
  for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), finalRadius,
                                                            TagManager::Mask(TagManager::LayerUncoloredSurface)))
    if (auto* switcher = c->gameObject().GetComponent<TriggerMaterialSwitcher>()) switcher->Activate();
}

}  // namespace game
