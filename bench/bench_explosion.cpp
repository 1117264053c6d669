// What the frames after a big blast cost: the game's components and physics layer against
// raw Bullet stepping the same bodies; and how many pieces of broken props the shipped
// levels keep alive at once.
//
// Scene: a ground box on the Ground layer; 50 ragdoll enemies (templates/enemies/Ragdoll) on
// a sunflower spiral within 4.6 m of the centre, facing it; 10 crate stacks
// (templates/props/CrateStack: 3 crates of 6 pieces) on a ring of 6 m and 10 breakable walls
// (templates/props/BreakableWall: 12 pieces) on a ring of 8 m, all facing the centre. After
// a second of idling, one Explosion (radius 9 m, 500 N, the NukeExplosion effect) goes off
// at the centre: it kills every enemy with a whole-body hit per body-part collider (each
// pushes the pelvis up over ten steps), breaks the 20 props (300 pieces set loose) and 0.05 s
// later throws every body in the radius outwards.
//
//   game   World::Step at 60 fps (1/60 s frames, 0.02 s physics step) from the blast's
//          frame on, 60 frames (1 s): the blast's queries, strikes, breaks and push, the
//          effect's particles, the dying enemies' state machines, ragdoll controllers and
//          limb lift, body models following the limbs, the pieces' lifetimes, transform
//          sync, the Bullet step, pose write-back and contact events.
//   raw    a plain btDiscreteDynamicsWorld with the same rigid bodies (shapes, masses,
//          poses, velocities, layer filters), the same joints as btGeneric6DofSpring2Constraint
//          and the same pieces (one hull each), copied from the game scene once the blast's
//          push has landed (kCopyFrame frames after the blast), stepped 50 times at 0.02 s
//          (as many steps as the game's second). It does the least any Bullet program needs
//          to keep the same picture: the lift is folded into the limbs' gravity, the joints
//          hold their pose at the dead enemies' muscle weight, and the pelvis push the game
//          has still to give is given as the same velocity change per step. The dead
//          enemies' pin (a share of 0.5 × 0.05³ per step) is left out: it moves nothing.
//
// One benchmark, BM_ExplosionFrame: each iteration builds a fresh scene (not timed), times
// the game's second and then the raw one's 50 steps; its time is the game's, its counters the
// raw second (bullet_ms) and the ratio.
//
// The levels: each level of the game manager's list in data/scenes/Startup.json is played
// by the game's own autoplayer in-process (a headless Session started on that level with a
// fresh account, taps and shooting as in `--autoplay tap`, until the level is won or lost,
// at most kMaxLevelSeconds), and FractureBody::PiecesAliveIn is read after every frame. A
// level whose breakables the autoplayer leaves whole adds no pieces: the figure is what
// play breaks, not what the level could break.
//
// Headline lines (besides Google Benchmark's table):
//   ratio explosion_frame_vs_bullet <v>     game second / raw Bullet's 50 steps, median over
//                                           the repetitions (aim: <= 1.3)
//   count explosion_bodies <n>              dynamic bodies after the blast (limbs, pieces)
//   count explosion_joints <n>              joints in the scene
//   count explosion_pieces <n>              pieces the blast set loose
//   count destruction_pieces_alive_max <n>  most pieces alive at once, heaviest shipped level
//                                           (bench_destruction's line of that name counts
//                                           its own crates)
// and one "level <scene> pieces_alive_max <n>" line per level (after the game's own JSON
// report line of that level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "HeadlineRecorder.h"
#include "RawBulletCopy.h"
#include "app/Registration.h"
#include "app/Session.h"
#include "common/TagManager.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameManager.h"
#include "game/PlayerAccount.h"
#include "game/SaveLoad.h"
#include "packages/ragdoll/RagdollController.h"
#include "traps/Explosion.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kEnemies = 50;
constexpr float kSpiralSpacing = 0.65f;  // m: the spiral's radius grows as this × √index
constexpr int kCrateStacks = 10, kWalls = 10;
constexpr float kCrateRing = 6, kWallRing = 8;  // m from the centre
constexpr float kBlastRadius = 9, kBlastForce = 500, kBlastHeight = 0.9f;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerIteration = 60;
constexpr float kStep = 0.02f;
constexpr int kStepsPerIteration = 50;  // as many as the game's second
constexpr int kIdleFrames = 60;         // the enemies stand before the blast
// The push lands in the physics step after the blast's routine resumes (0.05 s on, so by
// frame 5); two frames more leave room for rounding.
constexpr int kCopyFrame = 8;
constexpr float kHullMargin = 0.01f;       // as the physics layer rounds hulls
constexpr float kPieceAngularDrag = 0.05f;  // 1/s: Rigidbody's default, which the pieces keep
constexpr double kMaxLevelSeconds = 120;

std::string DataFolder() { return std::string(SPLASHRUSH_SOURCE_DIR) + "/data"; }

Quaternion FacingCentre(Vector3 p) {
  return Quaternion::Euler(0, 90.0f - std::atan2(p.z, p.x) * 57.2957795f, 0);
}

// --- the game side ------------------------------------------------------------------------------

struct BlastScene {
  BlastScene() : loader(world, DataPaths(DataFolder())) {
    if (auto settings = loader.LoadProjectSettings(); !settings) Fail("project settings", settings.error());
    GameObject* enemy = Template("enemies/Ragdoll");
    GameObject* crates = Template("props/CrateStack");
    GameObject* wall = Template("props/BreakableWall");
    effect = Template("effects/NukeExplosion");

    GameObject* ground = world.CreateObject("Ground");
    ground->SetTag("Ground");
    ground->SetLayer(game::TagManager::LayerGround);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({120, 1, 120});

    for (int i = 0; i < kEnemies; ++i) {
      float r = kSpiralSpacing * std::sqrt(i + 0.5f), a = i * 2.39996323f;  // the golden angle
      Vector3 p{r * std::cos(a), 0, r * std::sin(a)};
      enemies.emplace_back(Instantiate(*enemy, p, FacingCentre(p)));
    }
    PlaceRing(*crates, kCrateStacks, kCrateRing, 0);
    PlaceRing(*wall, kWalls, kWallRing, 0.5f);
  }
  [[noreturn]] static void Fail(const std::string& what, const LoadErrors& errors) {
    std::fprintf(stderr, "bench_explosion: cannot load %s: %s\n", what.c_str(),
                 errors.empty() ? "?" : errors.front().ToString().c_str());
    std::exit(1);
  }
  GameObject* Template(const std::string& name) {
    auto t = loader.GetTemplate(name);
    if (!t) Fail(name, t.error());
    return *t;
  }
  /// count copies of prop evenly on a ring, turned by offset of the gap between two.
  void PlaceRing(const GameObject& prop, int count, float radius, float offset) {
    for (int i = 0; i < count; ++i) {
      float a = (i + offset) * 2 * 3.14159265f / count;
      Vector3 p{radius * std::cos(a), 0, radius * std::sin(a)};
      GameObject* o = Instantiate(prop, p, FacingCentre(p));
      o->GetComponentsInChildren(fractures, /*includeInactive=*/true);
    }
  }

  void Blast() {
    GameObject* blast = world.CreateObject("Blast");
    blast->SetActive(false);
    blast->transform().SetPosition({0, kBlastHeight, 0});
    auto* e = blast->AddComponent<game::Explosion>();
    e->_explosionRadius = kBlastRadius;
    e->_explosionForce = kBlastForce;
    e->_particles = effect;
    blast->SetActive(true);
  }

  World world{7};
  DataLoader loader;  // after the world: its templates live in it
  GameObject* effect = nullptr;
  std::vector<Ref<GameObject>> enemies;
  std::vector<packages::FractureBody*> fractures;  // the broken versions' bodies stay
};

// --- the raw Bullet side -------------------------------------------------------------------------

struct RawScene {
  /// A pelvis limb still owed part of the blast's upward push.
  struct Push {
    btRigidBody* body;
    btVector3 perStep;  // velocity change, m/s
  };

  /// pushStepsLeft: steps of the enemies' pelvis push the game has still to give.
  RawScene(const BlastScene& scene, int pushStepsLeft) : pushStepsLeft_(pushStepsLeft) {
    bench::Filter ground = bench::Filter::OfLayer(game::TagManager::LayerGround);
    raw.AddStaticBox(btVector3(60, 0.5f, 60), btVector3(0, -0.5f, 0), &ground);
    for (const Ref<GameObject>& e : scene.enemies) AddEnemy(*e);
    std::vector<bench::PieceState> pieces;
    for (const packages::FractureBody* f : scene.fractures) bench::AppendLoosePieces(*f, pieces);
    for (const bench::PieceState& p : pieces) {
      bench::Filter filter = bench::Filter::OfLayer(p.layer);
      raw.AddPiece(p, kHullMargin, 0, kPieceAngularDrag * kStep, &filter);
    }
    piecesCopied = pieces.size();
  }

  void AddEnemy(const GameObject& enemy) {
    const float muscle = enemy.GetComponent<packages::RagdollController>()->muscleWeight();
    std::map<const Rigidbody*, btRigidBody*> made;
    std::vector<Rigidbody*> bodies;
    enemy.GetComponentsInChildren(bodies);
    for (Rigidbody* rb : bodies) {
      if (!rb->isActiveAndEnabled()) continue;
      btRigidBody* b = made[rb] = raw.AddCopyOf(*rb, kStep);
      if (rb->isKinematic()) continue;
      b->setLinearVelocity(bench::Bt(rb->velocity()));
      b->setAngularVelocity(bench::Bt(rb->angularVelocity()));
      b->setGravity(btVector3(0, -9.81f + game::EnemyRagdoll::kLimbLift, 0));
    }
    std::vector<CharacterJoint*> joints;
    enemy.GetComponentsInChildren(joints);
    for (CharacterJoint* j : joints) {
      auto parent = made.find(j->connectedBody.get()), limb = made.find(j->GetComponent<Rigidbody>());
      if (parent != made.end() && limb != made.end()) raw.Join(*j, *parent->second, *limb->second, muscle);
    }
    // The blast hit the enemy once per body-part collider, each hit pushing every pelvis
    // limb up by 1 m/s over ten steps.
    std::vector<Collider*> colliders;
    enemy.GetComponentsInChildren(colliders);
    int hits = static_cast<int>(std::count_if(colliders.begin(), colliders.end(), [](const Collider* c) {
      return c->gameObject().CompareTag(game::TagManager::TagEnemy) && c->GetComponent<game::EnemyBodyPart>();
    }));
    const auto& ragdoll = *enemy.GetComponent<game::EnemyRagdoll>();
    for (const auto& part : ragdoll.pelvisParts)
      if (const game::EnemyBodyPart* p = part.get(); p && made.count(p->Rigidbody()))
        pushes_.push_back({made.at(p->Rigidbody()), btVector3(0, hits * 1.0f / game::EnemyRagdoll::kPushSteps, 0)});
  }

  void Step() {
    if (pushStepsLeft_ > 0) {
      --pushStepsLeft_;
      for (const Push& p : pushes_) p.body->setLinearVelocity(p.body->getLinearVelocity() + p.perStep);
    }
    raw.dynamics.stepSimulation(kStep, 0, kStep);
  }

  bench::RawWorld raw;
  size_t piecesCopied = 0;

 private:
  std::vector<Push> pushes_;
  int pushStepsLeft_;
};

// --- benchmark --------------------------------------------------------------------------------

size_t gBodies = 0, gJoints = 0, gPieces = 0;

double Frames(BlastScene& scene, int count) {
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) scene.world.Step(kFrame);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One iteration: a fresh scene idles, the blast goes off and the game's second is timed,
// paused at kCopyFrame to copy the bodies into raw Bullet; then raw's 50 steps are timed.
void BM_ExplosionFrame(benchmark::State& state) {
  double game = 0, bullet = 0;
  for (auto _ : state) {
    BlastScene scene;
    Frames(scene, kIdleFrames);
    scene.Blast();
    double g = Frames(scene, 1);
    const double blastStepTime = scene.world.clock().fixedTime;
    g += Frames(scene, kCopyFrame - 1);
    const int pushSteps = static_cast<int>(std::lround((scene.world.clock().fixedTime - blastStepTime) / kStep));
    RawScene raw(scene, game::EnemyRagdoll::kPushSteps - pushSteps);
    g += Frames(scene, kFramesPerIteration - kCopyFrame);

    auto start = Clock::now();
    for (int i = 0; i < kStepsPerIteration; ++i) raw.Step();
    double r = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(raw.raw.bodies.back()->getWorldTransform());

    state.SetIterationTime(g);
    game += g;
    bullet += r;
    gBodies = 0;
    for (const auto& b : raw.raw.bodies) gBodies += b->getInvMass() > 0;
    gJoints = raw.raw.jointCount();
    gPieces = raw.piecesCopied;
  }
  state.counters["bullet_ms"] = benchmark::Counter(bullet * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(bullet > 0 ? game / bullet : 0);
}

BENCHMARK(BM_ExplosionFrame)->UseManualTime()->Iterations(2)->Repetitions(5)->Unit(benchmark::kMillisecond);

// --- the shipped levels ----------------------------------------------------------------------------

struct LevelFigure {
  std::string scene;
  int piecesAliveMax = 0;
};

app::Options AutoplayOptions(const std::string& prefsDir) {
  app::Options o;
  o.headless = true;
  o.autoplay = "tap";
  o.levels = 1;
  o.dataDir = DataFolder();
  o.prefsDir = prefsDir;
  o.logLevel = "error";
  return o;
}

/// Plays level index (of the game manager's list) with the autoplayer from a fresh account
/// standing on it; levelCount gets the length of the list. False when the run cannot start.
bool PlayLevel(int index, const std::string& prefsDir, LevelFigure& out, int& levelCount) {
  app::Options options = AutoplayOptions(prefsDir);
  app::Session::StartUp(options);
  game::PlayerAccount account;
  account.level = index;
  if (!game::SaveLoad::SaveToPreferences(game::GameManager::kSaveKey, account)) return false;
  std::unique_ptr<app::Session> session = app::Session::Open(options);
  if (!session) return false;
  World& world = session->world();
  game::GameManager* manager = game::GameManager::Instanse();
  if (!manager) return false;
  levelCount = static_cast<int>(manager->levels.size());
  if (index >= levelCount) return false;
  out.scene = manager->levels[index].Name;
  const auto maxFrames = static_cast<int64_t>(kMaxLevelSeconds / kFrame);
  for (int64_t frame = 0; frame < maxFrames && !world.quitRequested() && session->BeforeFrame(); ++frame) {
    world.Step(kFrame);
    session->AfterFrame();
    out.piecesAliveMax = std::max(out.piecesAliveMax, packages::FractureBody::PiecesAliveIn(world));
  }
  session->Finish(false);  // prints the level's report line
  return !session->sceneFailed();
}

/// Every listed level's figure; false (reported) when one cannot be played.
bool PlayShippedLevels(std::vector<LevelFigure>& figures) {
  auto prefsDir = std::filesystem::temp_directory_path() / ("splashrush-bench-explosion-" + std::to_string(getpid()));
  bool ok = true;
  int levelCount = 1;
  for (int i = 0; ok && i < levelCount; ++i) {
    std::filesystem::remove_all(prefsDir);
    LevelFigure f;
    ok = PlayLevel(i, prefsDir.string(), f, levelCount);
    if (!ok) std::fprintf(stderr, "bench_explosion: level %d (%s) cannot be played\n", i, f.scene.c_str());
    figures.push_back(f);
  }
  std::filesystem::remove_all(prefsDir);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  app::RegisterAllComponents();
  benchmark::Initialize(&argc, argv);
  HeadlineRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  if (double ratio = recorder.MedianRatio(); ratio > 0) std::printf("ratio explosion_frame_vs_bullet %.3f\n", ratio);
  if (gBodies > 0) {
    std::printf("count explosion_bodies %zu\n", gBodies);
    std::printf("count explosion_joints %zu\n", gJoints);
    std::printf("count explosion_pieces %zu\n", gPieces);
  }
  std::vector<LevelFigure> levels;
  bool played = PlayShippedLevels(levels);
  int most = 0;
  for (const LevelFigure& f : levels) {
    std::printf("level %s pieces_alive_max %d\n", f.scene.c_str(), f.piecesAliveMax);
    most = std::max(most, f.piecesAliveMax);
  }
  if (played) std::printf("count destruction_pieces_alive_max %d\n", most);
  benchmark::Shutdown();
  return played ? 0 : 1;
}
