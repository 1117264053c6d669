/*
 * Cuts one scene object into two new ones. SliceObject slices the mesh and makes every check that
 * can refuse the cut before it touches the scene. It then records the motion and mass of the whole
 * in a Whole, disables the original, and has MakeHalf build each half from that record. MakeHalf
 * places the half first and then adds look, body and paint, because the body's velocity is worked
 * out from the half's world position.
 */
#include "packages/slicing/ObjectSlice.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "packages/slicing/Sliceable.h"

namespace packages {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Rigidbody;
using engine::Vector3;

/// The whole object's state that both halves start from.
struct Whole {
  GameObject& object;
  MeshRenderer& renderer;
  const Rigidbody* body;  // nullptr when it has none
  // World-space motion, read before the body is disabled; without an active body, spinCentre is
  // just the object's position.
  Vector3 velocity, spin, spinCentre;
  float mass = 1;
};

/// Each corner once: the half's hull.
std::vector<Vector3> HullPoints(const Mesh& mesh) {
  // Sorting brings equal corners together, since std::unique drops only neighbouring duplicates.
  // The match is exact: a cube stored as 24 vertices, one per face corner, comes down to 8 points.
  std::vector<Vector3> points = mesh.positions;
  auto key = [](Vector3 p) { return std::make_tuple(p.x, p.y, p.z); };
  std::sort(points.begin(), points.end(), [&](Vector3 a, Vector3 b) { return key(a) < key(b); });
  points.erase(std::unique(points.begin(), points.end(), [&](Vector3 a, Vector3 b) { return key(a) == key(b); }),
               points.end());
  return points;
}

/// The look of slot as the whole shows it: its own instance (paint included) when it made one.
std::shared_ptr<const Material> LookOf(MeshRenderer& renderer, int slot) {
  // Each half gets a separate copy of the instance, so later changes to one half's material do not
  // show on the other.
  if (renderer.hasInstance(slot)) return std::make_shared<Material>(*renderer.drawnMaterial(slot));
  return renderer.sharedMaterial(slot);
}

void GiveLook(const Whole& whole, const Mesh& halfMesh, std::shared_ptr<Mesh> mesh, GameObject& half) {
  auto* look = half.AddComponent<MeshRenderer>();
  look->mesh = std::move(mesh);
  look->castShadows = whole.renderer.castShadows;
  // The cut faces are the last submesh, so a half with 3 submeshes takes slots 0 and 1 from the
  // whole and uses slot 2 for the cap.
  int capSlot = halfMesh.subMeshCount() - 1;
  for (int slot = 0; slot < capSlot; ++slot) look->SetMaterial(slot, LookOf(whole.renderer, slot));
  auto* options = whole.object.GetComponent<Sliceable>();
  look->SetMaterial(capSlot, options && options->insideMaterial ? options->insideMaterial : whole.renderer.sharedMaterial(0));
  if (options) half.AddComponent<Sliceable>()->insideMaterial = options->insideMaterial;
}

void GiveBody(const Whole& whole, const Mesh& mesh, float share, GameObject& half) {
  half.AddComponent<engine::MeshCollider>()->SetVertices(HullPoints(mesh));
  auto* body = half.AddComponent<Rigidbody>();
  // The share is a fraction of the whole's volume: a 4 kg body and a share of 0.25 give 1 kg.
  body->SetMass(whole.mass * share);
  if (whole.body) {
    body->SetDrag(whole.body->drag());
    body->SetAngularDrag(whole.body->angularDrag());
    body->SetUseGravity(whole.body->useGravity());
  }
  // A point of a spinning body moves at velocity + spin x offset. The centre of the half's bounds
  // stands in for its centre of mass. With spin (0, 2, 0) and offset (1, 0, 0), the half gains (0,
  // 0, -2).
  Vector3 offset = half.transform().TransformPoint(mesh.bounds().center) - whole.spinCentre;
  body->SetVelocity(whole.velocity + Vector3::Cross(whole.spin, offset));
  body->SetAngularVelocity(whole.spin);
}

void GivePaint(const Whole& whole, GameObject& half) {
  auto* paintable = whole.object.GetComponent<Paintable>();
  if (!paintable) return;
  auto* copy = half.AddComponent<Paintable>();
  copy->activation = paintable->activation;
  std::vector<PaintableTexture*> textures;
  whole.object.GetComponents(textures);
  for (const PaintableTexture* from : textures) {
    auto* to = half.AddComponent<PaintableTexture>();
    to->group = from->group;
    to->slot = from->slot;
    to->property = from->property;
    to->resolution = from->resolution;
    to->texelsPerUnit = from->texelsPerUnit;
    to->maxResolution = from->maxResolution;
    to->gutter = from->gutter;
    to->sourceTexture = from->sourceTexture;
  }
  // Activation comes last, once all the textures are attached with their settings copied.
  if (paintable->isActivated()) copy->Activate();
}

GameObject* MakeHalf(const Whole& whole, std::shared_ptr<Mesh> mesh, float share, const char* suffix) {
  const engine::Transform& from = whole.object.transform();
  GameObject* half = whole.object.world().CreateObject(whole.object.name + suffix);
  half->SetTag(whole.object.tag());
  half->SetLayer(whole.object.layer());
  half->transform().SetPositionAndRotation(from.position(), from.rotation());
  // The new object has no parent, so the whole's world scale serves as its local scale.
  half->transform().SetLocalScale(from.lossyScale());
  // Taken before the pointer is moved away; the half's renderer then keeps the mesh alive for
  // GiveBody.
  const Mesh& shape = *mesh;
  GiveLook(whole, shape, std::move(mesh), *half);
  GiveBody(whole, shape, share, *half);
  GivePaint(whole, *half);
  return half;
}

void HideWhole(GameObject& object, MeshRenderer& renderer) {
  renderer.SetEnabled(false);
  std::vector<engine::Collider*> colliders;
  object.GetComponents(colliders);
  for (engine::Collider* c : colliders) c->SetEnabled(false);
  if (auto* body = object.GetComponent<Rigidbody>()) body->SetEnabled(false);
}

}  // namespace

engine::Result<SlicedObject, std::string> SliceObject(GameObject& object, const SlicePlane& localPlane) {
  auto* renderer = object.GetComponent<MeshRenderer>();
  if (!renderer || !renderer->mesh) return std::string("\"" + object.name + "\" has no MeshRenderer with a mesh");
  auto halves = SliceMesh(*renderer->mesh, localPlane);
  if (!halves) return "\"" + object.name + "\": " + halves.error();
  // A sliver would get a body too light for the solver, and a blade would cut it again and
  // again while it lies in the blade's path.
  const Vector3 scale = object.transform().lossyScale();
  // SliceMesh measures in mesh units, so the scale's product converts to world volume, and abs
  // keeps it positive for mirrored objects. A 0.0004 piece at scale 0.5 on each axis is 0.00005
  // m³, which is refused.
  const float smallest = std::min(halves.value().firstVolume, halves.value().secondVolume) *
                         std::abs(scale.x * scale.y * scale.z);
  if (smallest < kMinPieceVolume)
    return "\"" + object.name + "\": the cut would leave a piece of " + std::to_string(smallest * 1e6f) +
           " cm³, under the smallest piece (" + std::to_string(kMinPieceVolume * 1e6f) + " cm³)";

  Whole whole{object, *renderer, object.GetComponent<Rigidbody>(), {}, {}, object.transform().position()};
  // A disabled body lends no motion, but its mass and settings are still passed on.
  if (whole.body && whole.body->isActiveAndEnabled()) {
    whole.velocity = whole.body->velocity();
    whole.spin = whole.body->angularVelocity();
    whole.spinCentre = whole.body->worldCenterOfMass();
  }
  if (whole.body) whole.mass = whole.body->mass();
  MeshHalves& cut = halves.value();
  // Volumes of 0.003 and 0.001 give shares of 0.75 and 0.25. The floor keeps the division away
  // from zero.
  float total = std::max(cut.firstVolume + cut.secondVolume, 1e-9f);
  // Must follow the velocity reads above and precede the halves, which would otherwise appear
  // inside colliders that are still solid.
  HideWhole(object, *renderer);
  SlicedObject out;
  out.first = MakeHalf(whole, std::move(cut.first), cut.firstVolume / total, " half 1");
  out.second = MakeHalf(whole, std::move(cut.second), cut.secondVolume / total, " half 2");
  return out;
}

}  // namespace packages
