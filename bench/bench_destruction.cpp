// What breaking props costs: 20 crates (1 m boxes, 8 pieces each, cut when they wake) in a
// 5 × 4 grid on a floor are set loose in one frame by a blast under each, then their 160
// pieces are stepped 150 times at 0.02 s (3 s: flying, landing, settling) through
// PhysicsWorld, and the same bodies, from the same state, in raw Bullet (one hull shape per
// piece with our margin, no compound, no components).
//
// Headline lines (besides Google Benchmark's table):
//   count destruction_pieces_per_object <v>   pieces each crate breaks into
//   count destruction_pieces_alive_max <v>    most pieces alive at once in the run
//   ratio destruction_step_vs_bullet <v>      our 150 steps / raw Bullet's 150 steps
#include <benchmark/benchmark.h>

#include "HeadlineRecorder.h"
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/destruction/FractureBody.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kObjects = 20;
constexpr int kPiecesPerObject = 8;
constexpr int kSteps = 150;
constexpr float kDt = 0.02f;
constexpr float kHullMargin = 0.01f;  // as the physics layer rounds hulls

int g_aliveMax = 0;
int g_piecesPerObject = 0;

/// A piece as it flies just after the break: what raw Bullet starts from.
struct PieceState {
  std::vector<Vector3> hull;  // scaled, local to the centre of mass
  float mass;
  Vector3 position, velocity, spin;
  Quaternion rotation;
};

struct OurScene {
  OurScene() {
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    auto box = std::make_shared<Mesh>(Mesh::Box());
    for (int i = 0; i < kObjects; ++i) {
      GameObject* crate = world.CreateObject("Crate");
      crate->SetActive(false);
      crate->transform().SetPosition({(i % 5 - 2) * 3.0f, 0.5f, (i / 5 - 1.5f) * 3.0f});
      crate->AddComponent<MeshRenderer>()->mesh = box;
      crate->AddComponent<BoxCollider>();
      auto* fracture = crate->AddComponent<packages::FractureBody>();
      fracture->pieceCount = kPiecesPerObject;
      fracture->totalMass = 10;
      crate->SetActive(true);
      bodies.push_back(fracture);
    }
    world.Step(1.0 / 60.0);
  }
  void Break() {
    for (packages::FractureBody* b : bodies)
      b->Activate(b->transform().position() - Vector3{0.1f, 0.4f, 0}, 400, 3);
  }
  std::vector<PieceState> Pieces() const {
    std::vector<PieceState> out;
    for (packages::FractureBody* b : bodies)
      for (const auto& ref : b->pieces()) {
        GameObject* p = ref.get();
        auto* rb = p->GetComponent<Rigidbody>();
        Vector3 scale = p->transform().lossyScale();
        PieceState s{{}, rb->mass(), p->transform().position(), rb->velocity(), rb->angularVelocity(),
                     p->transform().rotation()};
        for (Vector3 v : p->GetComponent<MeshCollider>()->vertices()) s.hull.push_back(Vector3::Scale(v, scale));
        out.push_back(std::move(s));
      }
    return out;
  }
  World world;
  std::vector<packages::FractureBody*> bodies;
};

struct RawScene {
  explicit RawScene(const std::vector<PieceState>& pieces)
      : dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config), floorShape(btVector3(50, 0.5f, 50)) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    floor = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    dynamics.addRigidBody(floor.get());
    for (const PieceState& p : pieces) {
      auto hull = std::make_unique<btConvexHullShape>();
      for (Vector3 v : p.hull) hull->addPoint(btVector3(v.x, v.y, v.z), false);
      hull->optimizeConvexHull();
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      btVector3 inertia;
      hull->calculateLocalInertia(p.mass, inertia);
      auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(p.mass, nullptr, hull.get(), inertia));
      b->setWorldTransform(btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                                       btVector3(p.position.x, p.position.y, p.position.z)));
      b->setLinearVelocity(btVector3(p.velocity.x, p.velocity.y, p.velocity.z));
      b->setAngularVelocity(btVector3(p.spin.x, p.spin.y, p.spin.z));
      b->setDamping(0, 0.05f);
      dynamics.addRigidBody(b.get());
      shapes.push_back(std::move(hull));
      bodies.push_back(std::move(b));
    }
  }
  ~RawScene() {
    for (auto& b : bodies) dynamics.removeRigidBody(b.get());
    dynamics.removeRigidBody(floor.get());
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  btBoxShape floorShape;
  std::unique_ptr<btRigidBody> floor;
  std::vector<std::unique_ptr<btConvexHullShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

/// The break frame: 20 crates set loose with their pushes, and the frame that steps them.
void BM_BreakTwentyInOneFrame(benchmark::State& state) {
  for (auto _ : state) {
    OurScene scene;
    auto t0 = Clock::now();
    scene.Break();
    scene.world.Step(1.0 / 60.0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    g_aliveMax = std::max(g_aliveMax, packages::FractureBody::PiecesAliveIn(scene.world));
    g_piecesPerObject = scene.bodies.front()->preparedPieceCount();
  }
}

void BM_StepPiecesOurLayer(benchmark::State& state) {
  for (auto _ : state) {
    OurScene scene;
    scene.Break();
    PhysicsWorld& physics = PhysicsWorld::Of(scene.world);
    physics.FixedStep(kDt);  // the blast's push lands in this step
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) physics.FixedStep(kDt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

void BM_StepPiecesRawBullet(benchmark::State& state) {
  std::vector<PieceState> start;
  {
    OurScene scene;
    scene.Break();
    PhysicsWorld::Of(scene.world).FixedStep(kDt);
    start = scene.Pieces();
  }
  for (auto _ : state) {
    RawScene raw(start);
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) raw.dynamics.stepSimulation(kDt, 0, kDt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    benchmark::DoNotOptimize(raw.bodies.front()->getWorldTransform());
  }
}

BENCHMARK(BM_BreakTwentyInOneFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPiecesOurLayer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPiecesRawBullet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  HeadlineRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& s = recorder.seconds;
  if (g_piecesPerObject > 0) {
    std::printf("count destruction_pieces_per_object %d\n", g_piecesPerObject);
    std::printf("count destruction_pieces_alive_max %d\n", g_aliveMax);
  }
  if (s.count("BM_StepPiecesOurLayer") && s.count("BM_StepPiecesRawBullet") && s["BM_StepPiecesRawBullet"] > 0)
    std::printf("ratio destruction_step_vs_bullet %.3f\n", s["BM_StepPiecesOurLayer"] / s["BM_StepPiecesRawBullet"]);
  benchmark::Shutdown();
  return 0;
}
