/*
 * Answers ray and sphere queries against the Bullet world. The static facade looks up the current
 * world and forwards to PhysicsWorld, which rejects unusable arguments, syncs pending changes and
 * then lets Bullet supply candidates to a callback. Filtering takes two stages: a cheap test on
 * the object's combined layer bits, then an exact one on the single collider's layer and trigger
 * flag. Sphere queries share the query sphere and the hit list held in Impl, so two of them must
 * not run on one world at the same time.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Masking with 31 keeps the shift below 32, where it would be undefined. Layer 3 against mask 8
// gives (8 >> 3) & 1 = 1, a match.
bool OnLayers(const ColliderRecord& c, uint32_t layers) {
  return (layers >> (c.layer & 31)) & 1u;
}

// The broadphase group of an object is the union of its colliders' layer bits; the exact
// collider is checked when a hit names it.
bool ProxyOnLayers(const btBroadphaseProxy* proxy, uint32_t layers) {
  return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layers) != 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t layers_, bool triggers_)
      : ClosestRayResultCallback(from, to), layers(layers_), triggers(triggers_) {}
  // Bullet's default sub-simplex cast stops up to ~2 mm short on rounded shapes; its GJK
  // cast is exact but takes twice as long, which matters more to 1,000 rays a frame.

  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyOnLayers(proxy, layers); }

  // Called for each candidate hit that is no farther than the closest so far. Returning the
  // unchanged fraction rejects a hit without shortening the ray, so an ignored trigger in front
  // does not hide a solid collider behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    BodyRecord* b = RecordOf(r.m_collisionObject);
    if (!b) return m_closestHitFraction;
    // Bullet names the compound child in the triangle index of the shape info.
    ColliderRecord* c = b->RecordAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!c || (!triggers && c->trigger) || !OnLayers(*c, layers)) return m_closestHitFraction;
    // Set together with the base class's closest hit, so that the record, point and normal
    // describe the same collider.
    record = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  uint32_t layers;
  bool triggers;
  ColliderRecord* record = nullptr;
};

/// Distance from point c to the solid shape at xf (0 inside), for the shapes colliders
/// build; a negative result means "not one of those".
float SurfaceDistance(const btCollisionShape& shape, const btTransform& xf, const btVector3& c) {
  // Works in the shape's own frame, where boxes and capsules are axis-aligned; the pose has no
  // scale, so lengths stay in metres.
  btVector3 p = xf.invXform(c);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // Per axis, how far the point lies beyond the face, 0 when within it. Half extents (1, 1, 1)
      // and p = (3, 0.5, 0) give q = (2, 0, 0), a distance of 2.
      btVector3 q(std::max(std::fabs(p.x()) - h.x(), 0.0f), std::max(std::fabs(p.y()) - h.y(), 0.0f),
                  std::max(std::fabs(p.z()) - h.z(), 0.0f));
      return q.length();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return std::max(p.length() - static_cast<const btSphereShape&>(shape).getRadius(), 0.0f);
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(shape);
      int axis = cap.getUpAxis();
      btVector3 onAxis(0, 0, 0);
      // The nearest point on the capsule's inner segment. With half height 1 and radius 0.5, p = 2
      // along the axis clamps to 1, leaving 1 − 0.5 = 0.5 m to the surface.
      onAxis[axis] = std::clamp(p[axis], -cap.getHalfHeight(), cap.getHalfHeight());
      return std::max((p - onAxis).length() - cap.getRadius(), 0.0f);
    }
    default:
      return -1;
  }
}

/// Gathers the colliders a sphere touches from the broadphase candidates. Boxes, spheres
/// and capsules are measured directly (Bullet's contact test runs GJK and EPA for each,
/// ten times slower); hulls go through GJK.
struct OverlapGather : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    if (!ProxyOnLayers(proxy, layers)) return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    BodyRecord* b = RecordOf(o);
    if (!b) return true;
    if (b->isCompound()) {
      const btCompoundShape& compound = *b->compound;
      // Compound children are stored in the order of shapeParts, so child i is also the index of
      // its record; its world pose is the object's pose times the child's.
      for (int i = 0; i < compound.getNumChildShapes(); ++i)
        Test(b->RecordAt(i), *compound.getChildShape(i), o->getWorldTransform() * compound.getChildTransform(i));
    } else {
      Test(b->RecordAt(-1), *o->getCollisionShape(), o->getWorldTransform());
    }
    return true;
  }

  // Adds the collider to hits if the sphere reaches it. The broadphase compares boxes only, so a
  // candidate may still be out of reach here.
  void Test(ColliderRecord* c, const btCollisionShape& shape, const btTransform& xf) {
    if (!c || (!triggers && c->trigger) || !OnLayers(*c, layers)) return;
    float d = SurfaceDistance(shape, xf, centre);
    // A shape not measured directly, such as a hull: GJK finds the gap to the query sphere, and
    // EPA the depth once the two overlap. The cast below needs a convex shape.
    if (d < 0) {
      if (!shape.isConvex()) return;
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver epa;
      btGjkPairDetector gjk(sphere, static_cast<const btConvexShape*>(&shape), &simplex, &epa);
      btGjkPairDetector::ClosestPointInput in;
      in.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
      in.m_transformB = xf;
      struct Closest : btDiscreteCollisionDetectorInterface::Result {
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { gap = std::min(gap, depth); }
        // Starts huge, so that a pair for which the detector reports no point counts as not
        // touching.
        float gap = BT_LARGE_FLOAT;
      } closest;
      gjk.getClosestPoints(in, closest, nullptr);
      if (closest.gap > 0) return;
      // The gap is measured from the sphere's surface; adding the radius turns it into a distance
      // from the centre. Radius 2 and gap −0.5 give 1.5; a centre deep inside the hull would come
      // out negative and is clamped to 0.
      d = std::max(0.0f, radius + closest.gap);
    } else if (d > radius) {
      return;
    }
    // Keeps one entry per collider, with its smallest distance.
    for (auto& h : *hits)
      if (h.record == c) {
        h.distance = std::min(h.distance, d);
        return;
      }
    hits->push_back({c, d});
  }

  btVector3 centre;
  float radius = 0;
  uint32_t layers = 0;
  bool triggers = true;
  const btConvexShape* sphere = nullptr;  // the query sphere, for GJK
  std::vector<PhysicsWorld::Impl::OverlapHit>* hits = nullptr;
};

}  // namespace

// --- PhysicsWorld queries ----------------------------------------------------------------

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                           QueryTriggers triggers) {
  // Reset before any check, so a call that returns false leaves no data of an earlier hit.
  hit = RaycastHit{};
  Vector3 dir = direction.normalized();
  // Written as !(maxDistance > 0) so that NaN is refused too; maxDistance <= 0 would let it
  // through.
  if (!Finite(origin) || !Finite(dir) || dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, Physics::kMaxRayDistance);
  // Must precede the ray test: changed bodies are out of the Bullet world until Sync rebuilds
  // them.
  impl_->Sync();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(from, to, layerMask, triggers == QueryTriggers::Collide);
  impl_->dynamics.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.record) return false;
  Collider* c = cb.record->collider;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
  // The fraction runs from 0 to 1 along the cut ray, and dir has unit length: 0.25 of a 40 m ray
  // is 10 m.
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = c;
  hit.rigidbody = c->attachedRigidbody();
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
  return true;
}

size_t PhysicsWorld::OverlapSphere(Vector3 centre, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                                   QueryTriggers triggers) {
  // Cleared before the argument check, so bad input gives an empty list and not the caller's old
  // one.
  results.clear();
  if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return 0;
  impl_->Sync();
  Impl& im = *impl_;
  // A zero radius still finds the colliders the point lies in.
  im.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  im.overlapHits.clear();
  OverlapGather gather;
  gather.centre = ToBt(centre);
  gather.radius = radius;
  gather.layers = layerMask;
  gather.triggers = triggers == QueryTriggers::Collide;
  gather.sphere = &im.querySphere;
  gather.hits = &im.overlapHits;
  btVector3 extent(radius, radius, radius);
  // The box around the sphere gathers more than the sphere touches: at radius 1 its corners are
  // about 1.73 m from the centre. OverlapGather::Test does the exact check.
  im.broadphase.aabbTest(gather.centre - extent, gather.centre + extent, gather);
  // The serial breaks ties, since std::sort alone gives equal distances no fixed order.
  std::sort(im.overlapHits.begin(), im.overlapHits.end(), [](const Impl::OverlapHit& a, const Impl::OverlapHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.record->serial < b.record->serial;
  });
  for (const auto& h : im.overlapHits) results.push_back(h.record->collider);
  return results.size();
}

// --- Physics facade ----------------------------------------------------------------------

namespace {
// Looked up on every call, so the facade follows a change of the current world.
PhysicsWorld& Current() { return PhysicsWorld::Of(World::Current()); }
}  // namespace

uint32_t Physics::DefaultRaycastLayers() {
  int ignore = LayerMask::NameToLayer("Ignore Raycast");
  // The negative check comes first because a negative shift is undefined. A layer index of 2
  // clears bit 1 << 2 = 4 from the mask.
  return ignore < 0 ? LayerMask::Everything : LayerMask::Everything & ~(1u << ignore);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      QueryTriggers triggers) {
  return Current().Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
  return Current().Raycast(origin, direction, maxDistance, DefaultRaycastLayers(), hit, QueryTriggers::Collide);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, uint32_t layerMask, QueryTriggers triggers) {
  std::vector<Collider*> out;
  // Fills a new vector on each call; frequent callers can keep a buffer and use the overload
  // below.
  Current().OverlapSphere(centre, radius, out, layerMask, triggers);
  return out;
}

size_t Physics::OverlapSphere(Vector3 centre, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                              QueryTriggers triggers) {
  return Current().OverlapSphere(centre, radius, results, layerMask, triggers);
}

Vector3 Physics::gravity() { return Current().gravity(); }
void Physics::SetGravity(Vector3 g) { Current().SetGravity(g); }
void Physics::SyncTransforms() { Current().SyncTransforms(); }

}  // namespace engine
