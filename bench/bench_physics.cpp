// What the physics layer costs on top of Bullet, and what scene queries cost.
//
// Scenes: 500 one-metre boxes dropped in a jittered 10 × 10 × 5 block onto a floor, stepped
// 600 times at 0.02 s, once through World + PhysicsWorld (components, transform sync,
// contact events) and once in raw Bullet (same world settings, one shared box shape,
// reading every body's transform after each step as a renderer would; Bullet's default
// forced box updates stay on: turned off, the raw fall of this pile took 1.4 to 2 times as
// long). One benchmark runs both falls in turns (ours first,
// then raw first), so that a machine that speeds up or slows down weighs on both alike. The
// query benchmarks run 1,000 queries a frame against the settled pile, through Physics:: and
// through raw Bullet calls.
//
// Headline lines (besides Google Benchmark's table):
//   ratio physics_vs_bullet <v>        our 600 steps / raw Bullet's 600 steps, summed over the
//                                      interleaved runs (aim: <= 1.2)
//   count raycasts_per_ms <v>          Physics::Raycast calls per millisecond (50 m, downwards)
//   ratio raycast_vs_bullet <v>        our ray / btCollisionWorld::rayTest: the same algorithm,
//                                      so this is the layer's overhead
//   count sphere_queries_per_ms <v>    Physics::OverlapSphere calls per millisecond (r = 1 m)
//   ratio overlap_vs_contacttest <v>   our sphere query / btCollisionWorld::contactTest with a
//                                      sphere. Not an overhead: ours is a broadphase box query
//                                      and one exact distance test per shape, contactTest runs
//                                      Bullet's full narrowphase (contact points and all) per
//                                      candidate, so this weighs two algorithms for the same
//                                      answer; below 1 means the direct test is cheaper.
#include <benchmark/benchmark.h>

#include "HeadlineRecorder.h"
#include "InTurns.h"
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kBodies = 500;
constexpr int kSteps = 600;
constexpr int kQueries = 1000;
constexpr float kDt = 0.02f;

struct Placement {
  Vector3 position;
  Quaternion rotation;
};

std::vector<Placement> Pile() {
  RandomSource rnd(1);
  std::vector<Placement> out;
  for (int i = 0; i < kBodies; ++i) {
    int x = i % 10, z = (i / 10) % 10, y = i / 100;
    out.push_back({{(x - 4.5f) * 1.3f + rnd.Range(-0.1f, 0.1f), 1.0f + y * 1.5f, (z - 4.5f) * 1.3f + rnd.Range(-0.1f, 0.1f)},
                   Quaternion::Euler(rnd.Range(-10.0f, 10.0f), rnd.Range(0.0f, 90.0f), rnd.Range(-10.0f, 10.0f))});
  }
  return out;
}

std::vector<Vector3> QueryPoints(uint64_t seed, float y) {
  RandomSource rnd(seed);
  std::vector<Vector3> out;
  for (int i = 0; i < kQueries; ++i) out.push_back({rnd.Range(-7.0f, 7.0f), y < 0 ? rnd.Range(0.0f, 3.0f) : y, rnd.Range(-7.0f, 7.0f)});
  return out;
}

// --- our layer ---------------------------------------------------------------------------

struct OurScene {
  OurScene() {
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    for (const Placement& p : Pile()) {
      GameObject* g = world.CreateObject("Box");
      g->transform().SetPositionAndRotation(p.position, p.rotation);
      g->AddComponent<BoxCollider>();
      g->AddComponent<Rigidbody>();
    }
  }
  World world;
};

// --- raw Bullet ----------------------------------------------------------------------------

struct RawScene {
  RawScene() : dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config), box(btVector3(0.5f, 0.5f, 0.5f)),
               floorShape(btVector3(50, 0.5f, 50)) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    floor = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    dynamics.addRigidBody(floor.get());
    btVector3 inertia;
    box.calculateLocalInertia(1, inertia);
    for (const Placement& p : Pile()) {
      auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &box, inertia));
      b->setWorldTransform(btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                                       btVector3(p.position.x, p.position.y, p.position.z)));
      dynamics.addRigidBody(b.get());
      bodies.push_back(std::move(b));
    }
  }
  ~RawScene() {
    for (auto& b : bodies) dynamics.removeRigidBody(b.get());
    dynamics.removeRigidBody(floor.get());
  }
  void Step() {
    dynamics.stepSimulation(kDt, 0, kDt);
    float sum = 0;
    for (auto& b : bodies) {
      const btTransform& t = b->getWorldTransform();
      btQuaternion q = t.getRotation();
      sum += t.getOrigin().y() + q.w();
    }
    benchmark::DoNotOptimize(sum);
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  btBoxShape box, floorShape;
  std::unique_ptr<btRigidBody> floor;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// --- benchmarks ----------------------------------------------------------------------------

double OurFall() {
  OurScene scene;
  auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) scene.world.Step(kDt);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RawFall() {
  RawScene scene;
  auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) scene.Step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One iteration is a fall of each, in turns (bench::TimeInTurns).
void BM_Fall(benchmark::State& state) { bench::TimeInTurns(state, OurFall, RawFall); }

constexpr int kSettleSteps = 300;

void BM_RaycastOurLayer(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < kSettleSteps; ++i) scene.world.Step(kDt);
  std::vector<Vector3> origins = QueryPoints(2, 20.0f);
  int hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    for (const Vector3& o : origins) hits += Physics::Raycast(o, Vector3::down(), 50, LayerMask::Everything, hit);
  }
  benchmark::DoNotOptimize(hits);
}

void BM_RaycastRawBullet(benchmark::State& state) {
  RawScene scene;
  for (int i = 0; i < kSettleSteps; ++i) scene.Step();
  std::vector<Vector3> origins = QueryPoints(2, 20.0f);
  int hits = 0;
  for (auto _ : state) {
    for (const Vector3& o : origins) {
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 50, o.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      scene.dynamics.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
  }
  benchmark::DoNotOptimize(hits);
}

void BM_OverlapOurLayer(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < kSettleSteps; ++i) scene.world.Step(kDt);
  std::vector<Vector3> centres = QueryPoints(3, -1);
  std::vector<Collider*> found;
  size_t total = 0;
  for (auto _ : state) {
    for (const Vector3& c : centres) total += Physics::OverlapSphere(c, 1.0f, found, LayerMask::Everything);
  }
  benchmark::DoNotOptimize(total);
}

struct RawOverlap : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                           int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o = w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
    for (const btCollisionObject* f : *found)
      if (f == o) return 0;
    found->push_back(o);
    return 0;
  }
  const btCollisionObject* query = nullptr;
  std::vector<const btCollisionObject*>* found = nullptr;
};

void BM_OverlapContactTest(benchmark::State& state) {
  RawScene scene;
  for (int i = 0; i < kSettleSteps; ++i) scene.Step();
  std::vector<Vector3> centres = QueryPoints(3, -1);
  btSphereShape sphere(1.0f);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  std::vector<const btCollisionObject*> found;
  size_t total = 0;
  for (auto _ : state) {
    for (const Vector3& c : centres) {
      found.clear();
      query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
      RawOverlap cb;
      cb.query = &query;
      cb.found = &found;
      scene.dynamics.contactTest(&query, cb);
      total += found.size();
    }
  }
  benchmark::DoNotOptimize(total);
}

BENCHMARK(BM_Fall)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastOurLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastRawBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapOurLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapContactTest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  HeadlineRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& s = recorder.seconds;
  auto has = [&](const char* a, const char* b) { return s.count(a) && s.count(b) && s[b] > 0; };
  if (double ratio = recorder.MedianRatio(); ratio > 0) std::printf("ratio physics_vs_bullet %.3f\n", ratio);
  auto perMs = [&](const char* name) { return kQueries / (s[name] * 1000.0); };
  if (has("BM_RaycastOurLayer", "BM_RaycastRawBullet")) {
    std::printf("count raycasts_per_ms %.1f\n", perMs("BM_RaycastOurLayer"));
    std::printf("ratio raycast_vs_bullet %.3f\n", s["BM_RaycastOurLayer"] / s["BM_RaycastRawBullet"]);
  }
  if (has("BM_OverlapOurLayer", "BM_OverlapContactTest")) {
    std::printf("count sphere_queries_per_ms %.1f\n", perMs("BM_OverlapOurLayer"));
    std::printf("ratio overlap_vs_contacttest %.3f\n", s["BM_OverlapOurLayer"] / s["BM_OverlapContactTest"]);
  }
  benchmark::Shutdown();
  return 0;
}
