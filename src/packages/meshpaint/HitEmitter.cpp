/*
 * Paints at intervals around a point that a subclass finds. LateUpdate decides when an emission is
 * due; Emit asks FindPoint for the place, gathers colliders within the painters' largest reach,
 * resolves them to paintables and runs every painter on each one. Awake must run first, as it
 * builds the layer mask used by the queries.
 */
#include "packages/meshpaint/HitEmitter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/meshpaint/PaintRelay.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/Painter.h"

namespace packages {

using namespace engine;

namespace {
// Float steps of the frame time must not push an emission a frame late.
constexpr double kDueSlack = 1e-6;
}  // namespace

void HitEmitter::Awake() {
  if (layers.empty()) {
    layerMask_ = Physics::DefaultRaycastLayers();
    return;
  }
  layerMask_ = 0;
  for (const std::string& name : layers) {
    const int layer = LayerMask::NameToLayer(name);
    // Unknown names are skipped; if all are unknown the mask stays 0 and does not fall back to the
    // default layers.
    if (layer < 0) {
      Log::Error(engine::LogCategory::Render, "meshpaint: ", gameObject().name, ": unknown layer \"", name, "\" in the emitter's layers");
      continue;
    }
    layerMask_ |= 1u << layer;
  }
}

void HitEmitter::LateUpdate() {
  if (age_ + kDueSlack >= nextEmit_) {
    Emit();
    // Counting from the due time keeps the average rate steady, while max drops missed emissions:
    // due at 0.1 with interval 0.1 but reached at 0.25, the next is due at about 0.25, not 0.2.
    // Without an interval it emits on every LateUpdate.
    nextEmit_ = interval > 0 ? std::max(nextEmit_ + interval, age_ + kDueSlack) : age_;
  }
  age_ += Time::deltaTime();
}

void HitEmitter::AddTargetsOf(const Collider& collider) {
  // The nearest of the two up the collider's parents wins: a Paintable takes the paint
  // itself, a relay hands it to its targets.
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    const GameObject& object = t->gameObject();
    if (Paintable* target = object.GetComponent<Paintable>()) {
      // An object with several colliders is added once. A disabled Paintable still ends the climb,
      // so its parents get no paint in its place.
      if (target->enabled() && std::find(paintables_.begin(), paintables_.end(), target) == paintables_.end())
        paintables_.push_back(target);
      return;
    }
    if (const PaintRelay* relay = object.GetComponent<PaintRelay>()) {
      relay->CollectTargets(paintables_);
      return;
    }
  }
}

int HitEmitter::Emit() {
  painters_.clear();
  gameObject().GetComponents<Painter>(painters_);
  float reach = 0;
  for (const Painter* p : painters_) reach = std::max(reach, p->reach());
  Vector3 point, direction;
  // Zero reach covers having no painters, and skips the point search.
  if (!(reach > 0) || !FindPoint(reach, point, direction)) return 0;

  Physics::OverlapSphere(point, reach, overlaps_, layerMask_, QueryTriggers::Ignore);
  paintables_.clear();
  for (Collider* collider : overlaps_) AddTargetsOf(*collider);
  for (Paintable* target : paintables_)
    for (const Painter* painter : painters_) painter->Paint(*target, point, direction);
  return static_cast<int>(paintables_.size());
}

}  // namespace packages
