// What a level full of ragdoll enemies costs while the player plays through it.
//
// Scene: a straight route 300 m long over flat platforms (20 m wide), waypoints every 25 m,
// and N ragdoll enemies (templates/enemies/Ragdoll, as shipped) spread evenly over the
// platforms beside and on the route, facing it. The campaign of a copy of the data folder
// starts with this level; the game's own autoplayer plays it headless from a fresh account
// (start tap, shooting the nearest enemy, paint taps) until it is won or lost, at most
// kMaxSeconds of game time. Enemies get an AttackTime longer than the run, so that the
// crowd closing in on the player cannot end the level early: every run plays the whole
// route, and the enemies it wakes chase the player all the way.
// Each frame is World::Step at 1/60 s (0.02 s physics steps), timed alone in the thread's
// CPU time (on a busy machine, the time spent waiting for the core is not the game's). The
// process is pinned to the core it starts on.
//
//   count enemies_at_60fps <n>       the most enemies for which the 95th percentile frame
//                                    stays within 16.7 ms (found by bisection to 25
//                                    enemies; aim >= 1000)
//   ratio route_crowd_vs_bullet <v>  the route with 300 enemies: the game's time over the
//                                    whole play / raw Bullet stepping the same bodies and
//                                    joints (as bench_combat's raw side: every limb dynamic,
//                                    awake and pinned to its standing pose) for as many
//                                    physics steps
//
// Also prints the mean and 95th percentile frame of each run. Options: --ratio-only,
// --count-only, --play N (one run with N enemies, for a profiler).
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RawBulletCopy.h"
#include "app/Session.h"
#include "common/TagManager.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "packages/ragdoll/RagdollController.h"

namespace {

namespace fs = std::filesystem;

/// The CPU time this thread has used, s: a frame's cost whatever else the machine runs (a
/// shared machine would otherwise count the time the game waits for its core).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
using namespace engine;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kMaxSeconds = 70;    // the route takes about 50 s to run
constexpr float kRouteLength = 300;   // m
constexpr float kRouteWidth = 20;     // m, platforms and crowd
constexpr float kWaypointSpacing = 25;
constexpr float kPlatformLength = 30;
constexpr int kRatioEnemies = 300;
constexpr int kCountResolution = 25;

std::string RouteScene(int enemies) {
  std::ostringstream s;
  s << "{\"objects\": [\n";
  s << R"({"name": "Settings", "components": [{"type": "ProjectSettings", "activatePaintableFromStart": true,
    "paintStartRadius": 0.45, "paintFinalRadius": 1.1, "paintLifetime": 0.15, "materialColorlessWhite": "Grey",
    "materialColorless": "Grey", "materialColorlessGray": "Grey", "materialColorlessDarkGray": "DarkGrey",
    "materialEnemyDead": "DarkGrey"}]},
  {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "components": [{"type": "Light", "intensity": 1.0}]},
  {"name": "Level", "tag": "GameLevel", "components": [{"type": "GameLevel", "startWeaponType": "Pistol"}],
   "children": [{"name": "LevelCore", "children": [
)";
  s << "{\"name\": \"Platforms\", \"children\": [\n";
  const int platforms = static_cast<int>(kRouteLength / kPlatformLength) + 1;
  for (int i = 0; i < platforms; ++i)
    s << (i ? ",\n" : "") << "{\"template\": \"props/Platform\", \"name\": \"P" << i
      << "\", \"transform\": {\"position\": [0, -0.5, " << (i + 0.5f) * kPlatformLength - 5
      << "], \"scale\": [" << kRouteWidth << ", 1, " << kPlatformLength << "]}}";
  s << "]},\n{\"name\": \"Waypoints\", \"children\": [\n";
  const int waypoints = static_cast<int>(kRouteLength / kWaypointSpacing) + 1;
  for (int i = 0; i < waypoints; ++i)
    s << (i ? ",\n" : "") << "{\"name\": \"W" << i << "\", \"transform\": {\"position\": [0, 0, " << i * kWaypointSpacing
      << "]}, \"components\": [{\"type\": \"Waypoint\", \"wayPointType\": \"" << (i + 1 == waypoints ? "Sit" : "Run")
      << "\"}], \"children\": [{\"name\": \"Model\"}]}";
  s << "]},\n{\"name\": \"Enemies\", \"children\": [\n";
  // An even grid over the route's area, rows across it, a little off the start.
  const float area = kRouteWidth * (kRouteLength - 10);
  const float spacing = std::sqrt(area / static_cast<float>(std::max(enemies, 1)));
  const int perRow = std::max(1, static_cast<int>(kRouteWidth / spacing));
  for (int i = 0; i < enemies; ++i) {
    const int row = i / perRow, column = i % perRow;
    const float x = (column + 0.5f) * (kRouteWidth / perRow) - kRouteWidth * 0.5f + ((row % 2) ? 0.3f : -0.3f);
    const float z = 10 + (row + 0.5f) * (kRouteLength - 10) / ((enemies + perRow - 1) / perRow);
    s << (i ? ",\n" : "") << "{\"template\": \"enemies/Ragdoll\", \"name\": \"E" << i << "\", \"transform\": {\"position\": ["
      << x << ", 0, " << z << "], \"rotation\": [0, 180, 0]}, \"components\": [{\"type\": \"EnemyRagdoll\", \"AttackTime\": 1e6}]}";
  }
  s << "]},\n{\"name\": \"Effects\"}, {\"name\": \"Coins\"}]}]},\n";
  s << "{\"template\": \"CameraRig\"}, {\"template\": \"ui/GameUI\"}\n]}\n";
  return s.str();
}

/// A copy of the shipped data whose campaign starts with the route of `enemies` enemies.
void WriteData(const fs::path& root, int enemies) {
  fs::remove_all(root);
  fs::create_directories(root.parent_path());
  fs::copy(fs::path(SPLASHRUSH_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
  std::ofstream(root / "scenes" / "RouteCrowd.json") << RouteScene(enemies);
  const fs::path startup = root / "scenes" / "Startup.json";
  std::stringstream text;
  text << std::ifstream(startup).rdbuf();
  std::string s = text.str();
  s.replace(s.find("\"Level01\""), 9, "\"RouteCrowd\"");
  std::ofstream(startup) << s;
}

/// The raw Bullet copy of the level's enemies: every body and joint, limbs pinned to the
/// pose they stand in now, on a ground box.
struct RawCrowd {
  explicit RawCrowd(World& world) {
    bench::Filter ground = bench::Filter::OfLayer(game::TagManager::LayerGround);
    raw.AddStaticBox(btVector3(kRouteWidth * 0.5f, 0.5f, kRouteLength), btVector3(0, -0.5f, kRouteLength * 0.5f), &ground);
    std::vector<game::EnemyRagdoll*> enemies;
    for (GameObject* o : world.FindGameObjectsWithTag("Enemy"))
      if (auto* e = o->GetComponent<game::EnemyRagdoll>()) enemies.push_back(e);
    std::map<const Rigidbody*, btRigidBody*> made;
    for (game::EnemyRagdoll* e : enemies) {
      const auto& controller = *e->GetComponent<packages::RagdollController>();
      const float pin = controller.pinWeight(), muscle = controller.muscleWeight();
      std::vector<Rigidbody*> bodies;
      e->gameObject().GetComponentsInChildren(bodies);
      for (Rigidbody* rb : bodies) {
        // Whatever the game made of it, a limb's copy is a standing, awake, dynamic limb.
        const bool limb = std::any_of(controller.muscles.begin(), controller.muscles.end(),
                                      [&](const packages::RagdollController::Muscle& m) { return m.limb == rb; });
        btRigidBody* b = raw.AddCopyOf(*rb, kStep, limb);
        made[rb] = b;
        if (!limb) continue;
        pins.push_back({b, b->getCenterOfMassPosition(), 0.5f * pin * pin * pin});
        b->setGravity(btVector3(0, -9.81f + game::EnemyRagdoll::kLimbLift, 0));
      }
      std::vector<CharacterJoint*> joints;
      e->gameObject().GetComponentsInChildren(joints);
      for (CharacterJoint* j : joints)
        raw.Join(*j, *made.at(j->connectedBody.get()), *made.at(j->GetComponent<Rigidbody>()), muscle);
    }
  }

  void Step() {
    for (const Pin& p : pins) {
      btRigidBody& body = *p.body;
      btVector3 v = body.getLinearVelocity();
      body.setLinearVelocity(v + ((p.restCom - body.getCenterOfMassPosition()) / kStep - v) * p.share);
    }
    raw.dynamics.stepSimulation(kStep, 0, kStep);
  }

  struct Pin {
    btRigidBody* body;
    btVector3 restCom;
    float share;
  };
  bench::RawWorld raw;
  std::vector<Pin> pins;
};

struct Play {
  std::vector<double> frameMs;
  double totalSeconds = 0;  // of the timed frames
  double rawSeconds = 0;    // raw Bullet for as many physics steps (when asked)
  int frames = 0;
  double Percentile(double p) const {
    std::vector<double> v = frameMs;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
  }
  double Mean() const { return frameMs.empty() ? 0 : totalSeconds * 1000 / static_cast<double>(frameMs.size()); }
};

/// Plays the route with `enemies` enemies; with the raw side too when withRaw.
bool PlayRoute(int enemies, bool withRaw, Play& out) {
  const fs::path base = fs::temp_directory_path() / ("splashrush-bench-route-" + std::to_string(getpid()));
  WriteData(base / "data", enemies);
  fs::remove_all(base / "prefs");
  app::Options o;
  o.headless = true;
  o.autoplay = "tap";
  o.levels = 1;
  o.dataDir = (base / "data").string();
  o.prefsDir = (base / "prefs").string();
  o.logLevel = "error";
  app::Session::StartUp(o);
  engine::Log::SetStderr(false);
  bool ok = false;
  {
    std::unique_ptr<app::Session> session = app::Session::Open(o);
    if (session) {
      World& world = session->world();
      std::unique_ptr<RawCrowd> raw;
      const auto maxFrames = static_cast<int>(kMaxSeconds / kFrame);
      for (int frame = 0; frame < maxFrames && !world.quitRequested() && session->BeforeFrame(); ++frame) {
        const double start = ThreadSeconds();
        world.Step(kFrame);
        const double seconds = ThreadSeconds() - start;
        session->AfterFrame();
        // The first frames load the level and start its objects: not play.
        if (frame < 3) {
          if (frame == 2 && withRaw) raw = std::make_unique<RawCrowd>(world);
          continue;
        }
        out.frameMs.push_back(seconds * 1000);
        out.totalSeconds += seconds;
      }
      out.frames = static_cast<int>(out.frameMs.size());
      if (raw) {
        const int steps = static_cast<int>(out.frames * kFrame / kStep);
        const double start = ThreadSeconds();
        for (int i = 0; i < steps; ++i) raw->Step();
        out.rawSeconds = ThreadSeconds() - start;
      }
      session->Finish(false);
      ok = !session->sceneFailed();
    }
  }
  fs::remove_all(base);
  std::printf("enemies %d: %d frames, mean %.2f ms, p95 %.2f ms%s\n", enemies, out.frames, out.Mean(), out.Percentile(0.95),
              ok ? "" : " (the level failed)");
  std::fflush(stdout);
  return ok;
}

bool FitsBudget(int enemies) {
  Play p;
  return PlayRoute(enemies, false, p) && p.Percentile(0.95) <= kBudgetMs;
}

/// The most enemies within budget, to kCountResolution: doubling up, then bisecting.
int EnemiesAt60fps() {
  int good = 0, bad = 0;
  for (int n = 100;; n *= 2) {
    if (!FitsBudget(n)) {
      bad = n;
      break;
    }
    good = n;
    if (n >= 6400) return n;
  }
  while (bad - good > kCountResolution) {
    const int mid = (good + bad) / 2;
    (FitsBudget(mid) ? good : bad) = mid;
  }
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  // One core, as on a phone's game thread.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  if (argc > 2 && std::string(argv[1]) == "--play") {  // one run, for profiling
    Play p;
    const bool ok = PlayRoute(std::stoi(argv[2]), false, p);
    // The mean frame of each tenth of the run: where along the route the time goes.
    const size_t tenth = p.frameMs.size() / 10;
    for (size_t i = 0; tenth > 0 && i < 10; ++i) {
      double sum = 0;
      for (size_t f = i * tenth; f < (i + 1) * tenth; ++f) sum += p.frameMs[f];
      std::printf("  tenth %zu: mean %.2f ms\n", i, sum / static_cast<double>(tenth));
    }
    return ok ? 0 : 1;
  }
  const bool countOnly = argc > 1 && std::string(argv[1]) == "--count-only";
  const bool ratioOnly = argc > 1 && std::string(argv[1]) == "--ratio-only";
  if (!countOnly) {
    Play p;
    if (PlayRoute(kRatioEnemies, true, p) && p.rawSeconds > 0)
      std::printf("raw Bullet %.2f ms a frame\nratio route_crowd_vs_bullet %.3f\n", p.rawSeconds * 1000 / p.frames,
                  p.totalSeconds / p.rawSeconds);
  }
  if (!ratioOnly) std::printf("count enemies_at_60fps %d\n", EnemiesAt60fps());
  return 0;
}
