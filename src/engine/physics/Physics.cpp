#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool OnLayers(const ColliderRecord& c, uint32_t layers) {
  return (layers >> (c.collider->gameObject().layer() & 31)) & 1u;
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

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    BodyRecord* b = RecordOf(r.m_collisionObject);
    if (!b) return m_closestHitFraction;
    // Bullet names the compound child in the triangle index of the shape info.
    ColliderRecord* c = b->RecordAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!c || (!triggers && c->trigger) || !OnLayers(*c, layers)) return m_closestHitFraction;
    record = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  uint32_t layers;
  bool triggers;
  ColliderRecord* record = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyOnLayers(proxy, layers); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet reports near misses too: only touching or overlapping counts.
    if (cp.getDistance() > 0) return 0;
    bool queryFirst = w0->getCollisionObject() == query;
    BodyRecord* b = RecordOf((queryFirst ? w1 : w0)->getCollisionObject());
    if (!b) return 0;
    ColliderRecord* c = b->RecordAt(queryFirst ? index1 : index0);
    if (!c || (!triggers && c->trigger) || !OnLayers(*c, layers)) return 0;
    float distance = std::max(0.0f, radius + cp.getDistance());
    for (auto& h : *hits)
      if (h.record == c) {
        h.distance = std::min(h.distance, distance);
        return 0;
      }
    hits->push_back({c, distance});
    return 0;
  }

  const btCollisionObject* query = nullptr;
  uint32_t layers = 0;
  bool triggers = true;
  float radius = 0;
  std::vector<PhysicsWorld::Impl::OverlapHit>* hits = nullptr;
};

}  // namespace

// --- PhysicsWorld queries ----------------------------------------------------------------

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                           QueryTriggers triggers) {
  hit = RaycastHit{};
  Vector3 dir = direction.normalized();
  if (!Finite(origin) || !Finite(dir) || dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, Physics::kMaxRayDistance);
  impl_->Sync();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(from, to, layerMask, triggers == QueryTriggers::Collide);
  impl_->dynamics.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.record) return false;
  Collider* c = cb.record->collider;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = c;
  hit.rigidbody = c->attachedRigidbody();
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
  return true;
}

size_t PhysicsWorld::OverlapSphere(Vector3 centre, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                                   QueryTriggers triggers) {
  results.clear();
  if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return 0;
  impl_->Sync();
  Impl& im = *impl_;
  // A zero radius still finds the colliders the point lies in.
  im.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  im.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  im.overlapHits.clear();
  OverlapCallback cb;
  cb.query = &im.queryObject;
  cb.layers = layerMask;
  cb.triggers = triggers == QueryTriggers::Collide;
  cb.radius = radius;
  cb.hits = &im.overlapHits;
  im.dynamics.contactTest(&im.queryObject, cb);
  std::sort(im.overlapHits.begin(), im.overlapHits.end(), [](const Impl::OverlapHit& a, const Impl::OverlapHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.record->serial < b.record->serial;
  });
  for (const auto& h : im.overlapHits) results.push_back(h.record->collider);
  return results.size();
}

// --- Physics facade ----------------------------------------------------------------------

namespace {
PhysicsWorld& Current() { return PhysicsWorld::Of(World::Current()); }
}  // namespace

uint32_t Physics::DefaultRaycastLayers() {
  int ignore = LayerMask::NameToLayer("Ignore Raycast");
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
