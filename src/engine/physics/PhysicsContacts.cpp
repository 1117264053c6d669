// The physics step and the contact events derived from Bullet's manifolds.
//
// Bullet keeps a manifold per touching object pair, with points up to ~2 cm apart (its
// speculative margin). A collider pair is "seen" while it has points and "touching" once
// a point is within kTouchDistance (solid pairs) or overlapping (pairs with a trigger);
// the enter event fires when it becomes touching and not again until it is no longer
// seen. A trigger pair whose enter was delivered raises the exit when it is no longer seen,
// or at once when one of its colliders leaves the world. The relative velocity is the one
// from the step the pair was first seen: by the time the solver lets two bodies touch it
// has already stopped them.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kTouchDistance = 0.005f;  // m: solid pairs count as touching within this gap

uint64_t KeyOf(uint32_t a, uint32_t b) {
  return a < b ? (static_cast<uint64_t>(a) << 32 | b) : (static_cast<uint64_t>(b) << 32 | a);
}

// A collision is reported when a dynamic body or a stand-in takes part (the only
// kinematic pairs the filter lets through).
bool ReportsCollisions(const ColliderRecord& c) {
  return c.body && c.body->kind == BodyKind::Rigid && (c.body->dynamic || IsStandIn(*c.body));
}

}  // namespace

void PhysicsWorld::Impl::Step(float dt) {
  stepDt = dt;
  Sync();
  RefreshDynamicOrder();

  for (BodyRecord* b : dynamicOrder) {
    btRigidBody& body = *b->rigid();
    b->wasActive = body.isActive();
    if (b->wasActive) {
      // Drag as 1 / (1 + k dt) per step: never reverses a velocity, whatever k.
      const Rigidbody& rb = *b->rigidbody;
      if (rb.drag() > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag() * dt)));
      if (rb.angularDrag() > 0)
        body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag() * dt)));
    }
    b->preVelocity = body.getLinearVelocity();
  }

  // One step of exactly dt: no substeps, no interpolation.
  dynamics.stepSimulation(dt, 0, dt);

  for (BodyRecord* b : dynamicOrder) {
    btRigidBody& body = *b->rigid();
    if (!b->wasActive && !body.isActive()) continue;  // asleep all along: nothing moved
    btTransform pose = body.getWorldTransform() * b->comOffsetInv;
    b->rigidbody->transform().SetWorldPoseFromSimulation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    if (!b->triggers.empty()) FollowTriggers(*b);
  }

  CollectContacts();
  Dispatch();
}

void PhysicsWorld::Impl::CollectContacts() {
  entries.clear();
  auto push = [this](ColliderRecord* c0, ColliderRecord* c1, float distance, const btPersistentManifold* m, int point,
                     uint32_t order) {
    bool loIs0 = c0->serial < c1->serial;
    entries.push_back({KeyOf(c0->serial, c1->serial), distance, order, m, point, loIs0 ? c0 : c1, loIs0 ? c1 : c0, loIs0});
  };
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    BodyRecord* b0 = RecordOf(m->getBody0());
    BodyRecord* b1 = RecordOf(m->getBody1());
    if (!b0 || !b1) continue;
    uint32_t order = static_cast<uint32_t>(i) << 8;
    if (!b0->isCompound() && !b1->isCompound()) {
      ColliderRecord* c0 = b0->RecordAt(-1);
      ColliderRecord* c1 = b1->RecordAt(-1);
      if (!c0 || !c1) continue;
      float d = m->getContactPoint(0).getDistance();
      for (int j = 1; j < points; ++j) d = std::min(d, m->getContactPoint(j).getDistance());
      push(c0, c1, d, m, -1, order);
    } else {
      // Compound children share the object pair's manifold; each point names its child.
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRecord* c0 = b0->RecordAt(pt.m_index0);
        ColliderRecord* c1 = b1->RecordAt(pt.m_index1);
        if (c0 && c1) push(c0, c1, pt.getDistance(), m, j, order | static_cast<uint32_t>(j));
      }
    }
  }
  std::sort(entries.begin(), entries.end(), [](const ContactEntry& a, const ContactEntry& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  });

  // Merge with last step's pairs (both sorted by key): pairs no longer seen are dropped.
  pending.clear();
  pendingPoints.clear();
  nextPairs.clear();
  size_t prev = 0;
  auto dropUntil = [&](uint64_t key) {
    for (; prev < pairs.size() && pairs[prev].key < key; ++prev)
      if (pairs[prev].entered) pending.push_back({true, true, pairs[prev].key, pairs[prev].lo, pairs[prev].hi, {}, {}, 0, 0});
  };
  for (size_t s = 0; s < entries.size();) {
    const ContactEntry& first = entries[s];
    size_t e = s + 1;
    float distance = first.distance;
    while (e < entries.size() && entries[e].key == first.key) distance = std::min(distance, entries[e++].distance);
    dropUntil(first.key);

    PairState state;
    if (prev < pairs.size() && pairs[prev].key == first.key) {
      state = pairs[prev++];
    } else {
      state.key = first.key;
      state.lo = first.lo->collider;
      state.hi = first.hi->collider;
      state.velocityLo = first.lo->body->velocityBeforeStep();
      state.velocityHi = first.hi->body->velocityBeforeStep();
    }
    const bool trigger = first.lo->trigger || first.hi->trigger;
    if (!state.touching && distance <= (trigger ? 0.0f : kTouchDistance)) {
      state.touching = true;
      // Triggers need a body on one side; collisions a dynamic body or a stand-in.
      bool report =
          trigger ? (first.lo->attached || first.hi->attached) : (ReportsCollisions(*first.lo) || ReportsCollisions(*first.hi));
      if (report) {
        PendingContact p{trigger, false, first.key, first.lo->collider, first.hi->collider, FromBt(state.velocityLo),
                         FromBt(state.velocityHi), static_cast<uint32_t>(pendingPoints.size()), 0};
        if (!trigger) {
          for (size_t k = s; k < e; ++k) {
            const ContactEntry& en = entries[k];
            int from = en.point < 0 ? 0 : en.point;
            int to = en.point < 0 ? en.manifold->getNumContacts() : en.point + 1;
            for (int j = from; j < to; ++j) {
              const btManifoldPoint& pt = en.manifold->getContactPoint(j);
              btVector3 n = en.loIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
              pendingPoints.push_back(
                  {FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), FromBt(n), pt.getDistance()});
            }
          }
          p.pointCount = static_cast<uint32_t>(pendingPoints.size()) - p.firstPoint;
        }
        pending.push_back(p);
      }
    }
    nextPairs.push_back(state);
    s = e;
  }
  dropUntil(UINT64_MAX);
  pairs.swap(nextPairs);
}

namespace {

/// Still taking part: enabled, active, registered and not on its way out.
bool Alive(const Collider* c) {
  if (!c || !c->isActiveAndEnabled()) return false;
  for (const Transform* t = &c->transform(); t; t = t->parent())
    if (t->gameObject().destroyRequested()) return false;
  return true;
}

}  // namespace

void PhysicsWorld::Impl::MarkEntered(uint64_t key) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairState& p, uint64_t k) { return p.key < k; });
  if (it != pairs.end() && it->key == key) it->entered = true;
}

void PhysicsWorld::Impl::ExitOne(const Ref<Collider>& self, const Ref<Collider>& other) {
  Collider* c = self.get();
  if (!c || !c->record_ || !Alive(c) || !other) return;
  Ref<GameObject> own(&c->gameObject());
  own->SendTriggerExit(*other);
  c = self.get();
  if (!c || !c->record_ || !Alive(c) || !other) return;
  Rigidbody* rb = c->attachedRigidbody();
  if (rb && &rb->gameObject() != own.get()) rb->gameObject().SendTriggerExit(*other);
}

void PhysicsWorld::Impl::ExitPairsOf(const ColliderRecord& c) {
  if (world.isTearingDown()) return;  // nothing is left to react to a world going away
  // Taken out of the pair list first: a callback may remove further colliders.
  std::vector<PairState> owed;
  std::erase_if(pairs, [&](const PairState& p) {
    const bool mine = (p.key >> 32) == c.serial || (p.key & 0xffffffffu) == c.serial;
    if (mine && p.entered) owed.push_back(p);
    return mine;
  });
  for (const PairState& p : owed) {
    if (p.lo.get() == c.collider) ExitOne(p.hi, p.lo);
    else ExitOne(p.lo, p.hi);
  }
}

void PhysicsWorld::Impl::Dispatch() {
  // Everything was collected first: callbacks may now change the world freely. Each
  // delivery re-checks both sides, since the previous one may have removed them.
  auto alive = [](const Ref<Collider>& r) {
    Collider* c = r.get();
    return c && c->record_ && Alive(c);
  };
  auto deliver = [&](const Ref<Collider>& self, const Ref<Collider>& other, auto&& send) {
    if (!alive(self) || !alive(other)) return;
    Ref<GameObject> own(&self->gameObject());
    send(*own);
    if (!alive(self) || !alive(other)) return;
    Rigidbody* rb = self->attachedRigidbody();
    if (rb && &rb->gameObject() != own.get()) send(rb->gameObject());
  };

  for (size_t i = 0; i < pending.size(); ++i) {
    const PendingContact p = pending[i];
    if (p.exit) {
      // The other side may have been disabled since: it still exists, so it is named.
      ExitOne(p.lo, p.hi);
      ExitOne(p.hi, p.lo);
      continue;
    }
    if (p.trigger) {
      // Marked before the call: a callback that removes the other side owes this side an exit.
      deliver(p.lo, p.hi, [&](GameObject& g) { MarkEntered(p.key), g.SendTriggerEnter(*p.hi); });
      deliver(p.hi, p.lo, [&](GameObject& g) { MarkEntered(p.key), g.SendTriggerEnter(*p.lo); });
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? p.lo : p.hi;
      const Ref<Collider>& other = side == 0 ? p.hi : p.lo;
      if (!alive(self) || !alive(other)) break;
      Collision& c = scratchCollision;
      c.collider = other.get();
      c.rigidbody = other->attachedRigidbody();
      c.thisCollider = self.get();
      c.relativeVelocity = side == 0 ? p.velocityHi - p.velocityLo : p.velocityLo - p.velocityHi;
      c.contacts.clear();
      for (uint32_t k = 0; k < p.pointCount; ++k) {
        const PendingPoint& pp = pendingPoints[p.firstPoint + k];
        c.contacts.push_back({pp.point, side == 0 ? pp.normalTowardsLo : -pp.normalTowardsLo, pp.separation, c.thisCollider,
                              c.collider});
      }
      deliver(self, other, [&](GameObject& g) { g.SendCollisionEnter(c); });
    }
  }
}

}  // namespace engine
