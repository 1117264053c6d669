/*
 * Walks the object trees of one scene depth first and appends a problem for a rule that is broken,
 * placed by the slash-joined names from the root down to the object. One checker serves all roots,
 * so a singleton under the second root is compared with one found under the first. A failed check
 * does not end the walk, and one run can therefore report faults from all over the scene. Waypoint
 * values are checked wherever the walk meets a waypoint, while the level's groups are checked from
 * the object that holds the level component.
 */
#include "game/SceneDataCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "audio/AudioManager.h"
#include "common/PrefabManager.h"
#include "common/ProjectSettings.h"
#include "common/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Suggest.h"
#include "engine/core/Transform.h"
#include "game/GameManager.h"
#include "level/GameLevel.h"

namespace game {
namespace {

// Beyond these a level is as good as stuck: an hour's wait, or a leg slower than that.
constexpr float kMaxWaitSeconds = 3600;
constexpr float kMaxLegSeconds = 3600;
constexpr float kMinSpeed = 0.01f, kMaxSpeed = 1000;
// Faster than this, one frame's step is too long for physics to stay in one piece.
constexpr float kMaxTimeSpeed = 100;

// Stream formatting keeps messages short: 3600 stays "3600" and 0.01f gives "0.01", where
// std::to_string would give "0.010000".
std::string Number(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// Keeps references to the file name, the scene lookup and the problem list, so a checker must not
// outlive the call that supplied them.
class SceneChecker {
 public:
  SceneChecker(const std::string& file, const std::function<bool(const std::string&)>& sceneExists,
               engine::LoadErrors& problems)
      : file_(file), sceneExists_(sceneExists), problems_(problems) {}

  // An object is checked before its children, and siblings in child order; that order decides
  // which singleton counts as the first. A root "Level" gets the path "/Level" and its child
  // "/Level/LevelCore".
  void Walk(engine::GameObject& o, const std::string& parentPath) {
    const std::string path = parentPath + "/" + o.name;
    CountSingleton<GameManager>(o, path, "GameManager");
    CountSingleton<GameLevel>(o, path, "GameLevel");
    CountSingleton<ProjectSettings>(o, path, "ProjectSettings");
    CountSingleton<PrefabManager>(o, path, "PrefabManager");
    CountSingleton<AudioManager>(o, path, "AudioManager");
    if (auto* gm = o.GetComponent<GameManager>()) CheckLevelList(*gm, path);
    if (o.GetComponent<GameLevel>()) CheckLevelGroups(o, path);
    if (auto* w = o.GetComponent<Waypoint>()) CheckWaypoint(*w, path);
    for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), path);
  }

 private:
  template <class T>
  void CountSingleton(engine::GameObject& o, const std::string& path, const char* type) {
    if (!o.GetComponent<T>()) return;
    // emplace leaves an existing entry alone, so the first path stays: with managers on /A, /B and
    // /C, both /B and /C are reported against /A.
    auto [first, added] = firstOf_.emplace(type, path);
    if (!added)
      Add(path, std::string("a second ") + type + " (the first is on " + first->second +
                    "): the game uses one, and the second stops the run or is ignored");
  }

  void CheckLevelList(const GameManager& gm, const std::string& path) {
    if (!(std::isfinite(gm.timeSpeed) && gm.timeSpeed >= 0 && gm.timeSpeed <= kMaxTimeSpeed))
      Add(path, "GameManager timeSpeed " + Number(gm.timeSpeed) + " must be 0-" + Number(kMaxTimeSpeed));
    if (gm.levels.empty()) Add(path, "GameManager has an empty level list: no level can be played");
    for (size_t i = 0; i < gm.levels.size(); ++i) {
      const std::string& name = gm.levels[i].Name;
      const std::string entry = "GameManager levels/" + std::to_string(i);
      // The empty name is tested first, so an entry gives one problem at most and the lookup is
      // not asked about an empty name.
      if (name.empty()) Add(path, entry + " has no scene name");
      else if (!sceneExists_(name)) Add(path, entry + " names scene \"" + name + "\", which does not exist");
    }
  }

  // The level finds its parts by these names: a misspelt group would leave it empty.
  void CheckLevelGroups(const engine::GameObject& level, const std::string& path) {
    // These are the names GameLevel::FindGroups looks up; a group added or renamed there has to
    // change here too.
    static const std::vector<std::string_view> kGroups{"Platforms", "Waypoints", "Enemies", "Effects", "Coins"};
    const engine::Transform* core = level.transform().Find("LevelCore");
    if (!core) {
      Add(path, "GameLevel has no \"LevelCore\" child" + engine::DidYouMean(FirstChildName(level), {"LevelCore"}) +
                    ": nothing to play");
      return;
    }
    // Other children are the designer's own groups (a boss's stops); one named like a group
    // the level reads is a typo that would leave that group empty.
    for (const engine::Transform* group : core->children()) {
      const std::string& name = group->gameObject().name;
      // Exact names leave the loop here, so a spelling hint is sought only for names the level
      // does not read.
      if (std::find(kGroups.begin(), kGroups.end(), name) != kGroups.end()) continue;
      if (const std::string hint = engine::DidYouMean(name, kGroups); !hint.empty())
        Add(path + "/LevelCore/" + name, "LevelCore group \"" + name + "\" is not read by the level" + hint);
    }
    const engine::Transform* route = core->Find("Waypoints");
    size_t points = 0;
    // The empty list stands in for a missing group, so a level without "Waypoints" counts 0 points
    // and gets the same message as one with too few. Children without a Waypoint add 0.
    for (const engine::Transform* t : route ? route->children() : std::vector<engine::Transform*>{})
      points += t->gameObject().GetComponent<Waypoint>() != nullptr;
    if (points < 2)
      Add(path + "/LevelCore", "the route has " + std::to_string(points) +
                                   " waypoints under LevelCore/Waypoints: a level needs a start and an end");
  }

  static std::string FirstChildName(const engine::GameObject& o) {
    const auto& children = o.transform().children();
    return children.empty() ? std::string() : children.front()->gameObject().name;
  }

  // finishValue is judged only for the two custom finish types, and its unit follows the type:
  // 0.005 passes as a time in seconds but fails as a speed, whose lower bound is 0.01.
  void CheckWaypoint(const Waypoint& w, const std::string& path) {
    // The finite test is needed for NaN: both comparisons are false for it, so the range test
    // alone would let it through.
    if (!std::isfinite(w.waitTime) || w.waitTime < 0 || w.waitTime > kMaxWaitSeconds)
      Add(path, "Waypoint waitTime " + Number(w.waitTime) + " s must be 0-" + Number(kMaxWaitSeconds));
    const float v = w.finishValue;
    if (w.finishType == WaypointFinishType::CustomTime && !(std::isfinite(v) && v > 0 && v <= kMaxLegSeconds))
      Add(path, "Waypoint finishValue " + Number(v) + " s (CustomTime) must be above 0 and at most " +
                    Number(kMaxLegSeconds));
    if (w.finishType == WaypointFinishType::CustomSpeed && !(std::isfinite(v) && v >= kMinSpeed && v <= kMaxSpeed))
      Add(path, "Waypoint finishValue " + Number(v) + " units/s (CustomSpeed) must be " + Number(kMinSpeed) + "-" +
                    Number(kMaxSpeed));
  }

  void Add(const std::string& path, std::string message) { problems_.Add({file_, path, std::move(message)}); }

  const std::string& file_;
  const std::function<bool(const std::string&)>& sceneExists_;
  engine::LoadErrors& problems_;
  std::map<std::string, std::string> firstOf_;  // singleton type -> where the first one is
};

}  // namespace

void CheckSceneData(const std::vector<engine::GameObject*>& roots, const std::string& file,
                    const std::function<bool(const std::string&)>& sceneExists, engine::LoadErrors& problems) {
  // The pointers in roots are dereferenced without a test, so none may be null.
  SceneChecker checker(file, sceneExists, problems);
  for (engine::GameObject* root : roots) checker.Walk(*root, "");
}

}  // namespace game
