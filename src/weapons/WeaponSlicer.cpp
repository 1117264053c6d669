/*
 * Cuts the objects a moving blade passes through and draws the ribbon the blade leaves behind.
 * Entering a trigger records the tip and base; leaving it adds the exit tip, and these three world
 * points become a plane in the target's local space for the slicing package. When slicing
 * succeeds, the two halves take the target's place. Independently, Start sizes a mesh that
 * LateUpdate keeps refilling with the strip between the last frame's blade and this one.
 */
#include "weapons/WeaponSlicer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "packages/slicing/ObjectSlice.h"

namespace game {

using engine::Vector3;

namespace {
constexpr float kMinSweptArea = 1e-10f;  // m²: below this the stroke names no plane
}  // namespace

// The normal is the cross product of two edges of the swept triangle. Under an identity matrix,
// base (0,0,0), tip (1,0,0) and exit tip (1,0,1) give (0,1,0); exit tip (1,0,-1) gives (0,-1,0),
// whose plane is then flipped. On false, out is left unwritten.
bool WeaponSlicer::CutPlane(Vector3 enterTip, Vector3 enterBase, Vector3 exitTip, const engine::Matrix4x4& localToWorld,
                            Cut& out) {
  Vector3 swept = Vector3::Cross(exitTip - enterTip, exitTip - enterBase);
  if (swept.sqrMagnitude() < kMinSweptArea) return false;
  Vector3 normal = swept.normalized();
  // A normal maps into local space by the transpose (the inverse for a rotation).
  Vector3 local;
  // The transpose stays right under uneven scale: with scale (2,1,1), normal (0.6,0.8,0) becomes
  // (1.2,0.8,0), still perpendicular to the surface in local space.
  for (int i = 0; i < 3; ++i)
    local[i] = localToWorld(0, i) * normal.x + localToWorld(1, i) * normal.y + localToWorld(2, i) * normal.z;
  // A target scaled to nothing along the normal leaves no direction to normalise.
  if (local.sqrMagnitude() < kMinSweptArea) return false;
  local = local.normalized();
  Vector3 point = localToWorld.inverse().MultiplyPoint3x4(enterTip);
  out.localNormal = local;
  out.plane = packages::SlicePlane::Through(point, local);
  // Strokes either way give the package one orientation.
  if (Vector3::Dot(local, Vector3::up()) < 0) out.plane = out.plane.Flipped();
  return true;
}

// With neither reference set, tip and base coincide, the cross product in CutPlane is zero and
// nothing is cut.
Vector3 WeaponSlicer::TipPosition() const { return _tip ? _tip->transform().position() : transform().position(); }
Vector3 WeaponSlicer::BasePosition() const { return _base ? _base->transform().position() : transform().position(); }

// Colours a copy of the material in slot 0, so other renderers sharing the original keep their
// colour.
void WeaponSlicer::TintMaterial(engine::GameObject* holder, const char* property) {
  auto* renderer = holder ? holder->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) return;
  auto tinted = renderer->sharedMaterial(0) ? std::make_shared<engine::Material>(*renderer->sharedMaterial(0))
                                            : std::make_shared<engine::Material>();
  tinted->SetColor(property, _colour);
  renderer->SetMaterial(0, std::move(tinted));
}

void WeaponSlicer::Start() {
  // LateUpdate writes a full strip at once, so the buffers need room for at least one.
  if (_trailFrameLength < 1) {
    engine::Log::Warning(engine::LogCategory::Game, "WeaponSlicer on '", gameObject().name, "': _trailFrameLength ",
                         _trailFrameLength, " raised to 1");
    _trailFrameLength = 1;
  }
  if (!_tip || !_base)
    engine::Log::Warning(engine::LogCategory::Game, "WeaponSlicer on '", gameObject().name,
                         "': no _tip or _base, the blade's own position stands in");
  _mesh = std::make_shared<engine::Mesh>();
  if (engine::GameObject* parent = _meshParent.get()) {
    // The trail's vertices are world positions.
    parent->transform().SetPosition(Vector3::zero());
    parent->transform().SetRotation(engine::Quaternion::identity());
    if (auto* renderer = parent->GetComponent<engine::MeshRenderer>()) renderer->mesh = _mesh;
  }
  TintMaterial(_meshParent.get(), "Color_8F0C0815");
  TintMaterial(_blade.get(), "Color_AF2E1BB");
  const size_t length = static_cast<size_t>(_trailFrameLength) * NUM_VERTICES;
  _vertices.assign(length, Vector3::zero());
  // Triangles not yet filled use vertex 0 three times, so they have no area and draw nothing.
  _triangles.assign(length, 0);
  // Without this the first strip would not start at the blade.
  _previousTipPosition = TipPosition();
  _previousBasePosition = BasePosition();
}

void WeaponSlicer::LateUpdate() {
  if (!_mesh) return;
  // _frameCount counts vertices, not frames. At 12 per frame and a trail of 3 it wraps at 36, so
  // the newest strip replaces the oldest.
  if (_frameCount == _trailFrameLength * NUM_VERTICES) _frameCount = 0;
  const Vector3 b = BasePosition(), t = TipPosition();
  const Vector3 pb = _previousBasePosition, pt = _previousTipPosition;
  // Two triangles span the quad between the old and new blade; each is repeated in reverse winding
  // so the ribbon shows from both sides.
  const Vector3 slice[NUM_VERTICES] = {b, t, pt, b, pt, t, pt, b, pb, pt, pb, b};
  for (int i = 0; i < NUM_VERTICES; ++i) {
    _vertices[_frameCount + i] = slice[i];
    _triangles[_frameCount + i] = _frameCount + i;
  }
  _mesh->positions = _vertices;
  _mesh->indices.assign(_triangles.begin(), _triangles.end());
  _mesh->normals.assign(_vertices.size(), Vector3::up());
  _mesh->uvs.assign(_vertices.size(), engine::Vector2{0, 0});
  _mesh->RecalculateBounds();
  _mesh->MarkModified();
  _previousTipPosition = t;
  _previousBasePosition = b;
  _frameCount += NUM_VERTICES;
}

void WeaponSlicer::OnTriggerEnter(engine::Collider& /*other*/) {
  _triggerEnterTipPosition = TipPosition();
  _triggerEnterBasePosition = BasePosition();
}

void WeaponSlicer::OnTriggerExit(engine::Collider& other) {
  _triggerExitTipPosition = TipPosition();
  engine::GameObject& target = other.gameObject();
  // An object disabled, destroyed or already cut while inside is no longer there to cut.
  if (!other.isActiveAndEnabled() || target.destroyRequested()) return;
  Cut cut;
  if (!CutPlane(_triggerEnterTipPosition, _triggerEnterBasePosition, _triggerExitTipPosition,
                target.transform().localToWorldMatrix(), cut))
    return;
  auto halves = packages::SliceObject(target, cut.plane);
  if (!halves) {
    engine::Log::Warning(engine::LogCategory::Game, "WeaponSlicer: '", target.name, "' not cut: ", halves.error());
    return;
  }
  engine::Log::Info(engine::LogCategory::Game, "WeaponSlicer on '", gameObject().name, "' cut '", target.name, "' in two");
  // Reached only after a successful slice, so a failed one leaves the target whole.
  engine::Destroy(&target);
  if (auto* body = halves.value().second->GetComponent<engine::Rigidbody>())
    body->AddForce(cut.localNormal + Vector3::up() * _forceAppliedToCut, engine::ForceMode::Impulse);
}

}  // namespace game
