// What a run waits for before it plays: a headless session's start-up to its first frame,
// and a crowded level's load, the one frame in which a whole level's objects are built.
//
//   startup   Session::Open on the shipped data (project settings, the start-up scene with
//             the UI and every template and sound it names) and its first World::Step.
//   level     the shipped first level with its enemies replaced by 300 ragdoll enemies
//             (templates/enemies/Ragdoll) spread over its platforms, written to a copy of
//             the data folder: World::LoadSceneNow (parse, build, Awake and OnEnable of
//             every object: what the frame that ends with a scene change pays), then the
//             next frame (every Start and the first Update), then kPlayFrames frames of the
//             idle level (no pointer, so no UI hit test is due). Each load runs in a fresh
//             session, so the enemy template is parsed each time, as on a level's first load.
//
// Every figure is the median of kRuns runs, alternating start-up and level runs so that a
// machine that speeds up or slows down weighs on both alike.
//
//   count startup_ms <ms>                headless start-up to the end of the first frame (aim: <= 20)
//   count level300_build_ms <ms>         the load of the 300-enemy level (aim: <= 16.7)
//   count level300_first_frame_ms <ms>   the frame after it (aim: <= 16.7)
//   count level300_frame_ms <ms>         median frame of the idle level after that
//   count level300_objects <n>           objects in the world after the load (the level's and
//                                        the templates' prototypes)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 9;
constexpr int kEnemies = 300;
constexpr int kPlayFrames = 60;
constexpr double kStep = 1.0 / 60.0;
const char* const kCrowdScene = "Crowd300";

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

/// The "Enemies" group of a scene's object tree, or nullptr.
nlohmann::json* FindEnemies(nlohmann::json& objects) {
  for (nlohmann::json& o : objects) {
    if (o.value("name", "") == "Enemies") return &o;
    if (o.contains("children"))
      if (nlohmann::json* found = FindEnemies(o["children"])) return found;
  }
  return nullptr;
}

/// A copy of the shipped data with scenes/Crowd300.json: the first level with kEnemies
/// ragdoll enemies in a grid over its first platforms. False when the copy fails or Level01
/// has no enemies group.
bool WriteCrowdData(const fs::path& data) {
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data.parent_path(), ec);
  fs::copy(fs::path(SPLASHRUSH_SOURCE_DIR) / "data", data, fs::copy_options::recursive, ec);
  if (ec) return false;
  std::ifstream in(data / "scenes" / "Level01.json");
  nlohmann::json level = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  nlohmann::json* enemies = FindEnemies(level["objects"]);
  if (!enemies) return false;
  nlohmann::json crowd = nlohmann::json::array();
  for (int i = 0; i < kEnemies; ++i) {
    const float x = -6.0f + static_cast<float>(i % 13), z = 4.0f + static_cast<float>(i / 13) * 1.4f;
    crowd.push_back({{"template", "enemies/Ragdoll"},
                     {"name", "Enemy" + std::to_string(i)},
                     {"transform", {{"position", {x, 0, z}}, {"rotation", {0, 180, 0}}}}});
  }
  (*enemies)["children"] = crowd;
  std::ofstream(data / "scenes" / (std::string(kCrowdScene) + ".json")) << level.dump(1);
  return true;
}

app::Options HeadlessOptions(const fs::path& data, const fs::path& prefs) {
  app::Options o;
  o.headless = true;
  o.dataDir = data.string();
  o.prefsDir = prefs.string();
  o.logLevel = "error";
  return o;
}

}  // namespace

int main() {
  const fs::path scratch = fs::temp_directory_path() / "splashrush-bench-startup";
  const fs::path data = scratch / "data", prefs = scratch / "prefs";
  if (!WriteCrowdData(data)) {
    std::printf("could not write the crowded level into %s\n", data.c_str());
    return 1;
  }
  const app::Options options = HeadlessOptions(data, prefs);
  app::Session::StartUp(options);
  engine::Log::SetStderr(false);

  std::vector<double> startup, build, firstFrame, play;
  size_t objects = 0;
  for (int run = 0; run < kRuns; ++run) {
    {
      const auto start = Clock::now();
      auto session = app::Session::Open(options);
      if (!session) return std::printf("the start-up scene did not open\n"), 1;
      session->world().Step(kStep);
      startup.push_back(MsSince(start));
    }
    auto session = app::Session::Open(options);
    if (!session) return 1;
    engine::World& world = session->world();
    world.Step(kStep);
    const auto start = Clock::now();
    if (!world.LoadSceneNow(kCrowdScene)) return std::printf("%s did not load\n", kCrowdScene), 1;
    build.push_back(MsSince(start));
    const auto frame = Clock::now();
    world.Step(kStep);
    firstFrame.push_back(MsSince(frame));
    objects = world.objectCount();
    for (int i = 0; i < kPlayFrames; ++i) {
      const auto start = Clock::now();
      world.Step(kStep);
      play.push_back(MsSince(start));
    }
  }
  fs::remove_all(scratch);
  std::printf("startup %.1f..%.1f ms, level build %.1f..%.1f ms, next frame %.1f..%.1f ms over %d runs\n",
              *std::min_element(startup.begin(), startup.end()), *std::max_element(startup.begin(), startup.end()),
              *std::min_element(build.begin(), build.end()), *std::max_element(build.begin(), build.end()),
              *std::min_element(firstFrame.begin(), firstFrame.end()),
              *std::max_element(firstFrame.begin(), firstFrame.end()), kRuns);
  std::printf("count startup_ms %.2f\n", Median(startup));
  std::printf("count level300_build_ms %.2f\n", Median(build));
  std::printf("count level300_first_frame_ms %.2f\n", Median(firstFrame));
  std::printf("count level300_frame_ms %.2f\n", Median(play));
  std::printf("count level300_objects %zu\n", objects);
  return 0;
}
