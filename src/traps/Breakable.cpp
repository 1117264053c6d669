/*
 * Prepares the hidden broken version at load, then swaps it in when a matching collider or a
 * direct call reaches ActivateBreakable. The two versions are tied together only by hierarchy: the
 * broken one must be the first child of the shared parent, so reordering siblings changes what is
 * shown.
 */
#include "traps/Breakable.h"

#include <vector>

#include "common/WaypointTrigger.h"
#include "engine/core/Log.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "packages/destruction/FractureBody.h"
#include "traps/ExplosionHits.h"
#include "traps/TrapPart.h"

namespace game {

namespace {
constexpr const char* kNoOtherTag = "otherTag is empty";
constexpr const char* kNoBrokenVersion = "its parent has no first child to show as its broken version";
}  // namespace

void Breakable::Awake() {
  // The broken version waits inactive, so nothing of it has woken: its pieces are cut now,
  // at load, rather than in the frame it breaks.
  if (engine::GameObject* broken = BrokenVersion()) {
    std::vector<packages::FractureBody*> bodies;
    broken->GetComponentsInChildren(bodies, /*includeInactive=*/true);
    for (packages::FractureBody* body : bodies) body->Prepare();
  }
  if (otherTag.empty() && explosion_hits::ReportProblem("Breakable", gameObject(), kNoOtherTag, "only blasts break it"))
    return;
  // Resolved once here, so each trigger contact compares ids instead of strings.
  otherTagId_ = engine::Tags::Intern(otherTag);
}

engine::GameObject* Breakable::BrokenVersion() const {
  engine::Transform* parent = transform().parent();
  if (!parent || parent->children().empty()) return nullptr;
  engine::GameObject& first = parent->children().front()->gameObject();
  // Being the first child itself counts as having no broken version; otherwise the object would
  // switch itself on and then be destroyed.
  return &first == &gameObject() ? nullptr : &first;
}

std::string Breakable::Problem(bool checkLayout) const {
  std::string problem;
  if (otherTag.empty()) problem = kNoOtherTag;
  // Both faults are reported together, joined by "; ", and the separator is left out when the tag
  // is fine.
  if (checkLayout && !BrokenVersion()) problem += (problem.empty() ? "" : "; ") + std::string(kNoBrokenVersion);
  return problem;
}

void Breakable::OnTriggerEnter(engine::Collider& other) {
  if (otherTagId_ >= 0 && other.gameObject().CompareTag(static_cast<engine::TagId>(otherTagId_))) ActivateBreakable();
}

void Breakable::ActivateBreakable() {
  if (broken_) return;
  engine::GameObject* broken = BrokenVersion();
  if (!broken && explosion_hits::ReportProblem("Breakable", gameObject(), kNoBrokenVersion, "it does not break", &reported_))
    return;
  // Set before the hit and the trigger run, so a call that comes back here from either of them
  // returns at once.
  broken_ = true;
  // One line per break: headless runs show which props a blast or bullet broke.
  engine::Log::Info(engine::LogCategory::Game, "\"", broken->transform().parent()->gameObject().name, "\" breaks");
  if (auto* part = GetComponent<TrapPart>()) part->GetHit();
  if (auto* trigger = GetComponent<WaypointTrigger>()) trigger->Activate();
  // The broken version is a sibling, not a child, so it outlives the removal of this object.
  broken->SetActive(true);
  engine::Destroy(&gameObject());
}

}  // namespace game
