// The shipped hero's feet on the route. Sit and slide legs place the player below the line
// between the waypoints; the model must not sink with it. The player walks a built route
// with every manner of movement on the ground, a step up and a gap, then the route of every
// shipped level, and its soles are held against the surface under them every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "LevelBuilder.h"
#include "ShippedHeroTest.h"
#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "packages/vcam/RegisterVcam.h"
#include "player/PlayerModel.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::LevelBuilder;

constexpr float kTolerance = 0.03f;  // m
constexpr float kNoGround = -std::numeric_limits<float>::infinity();

bool OnTheGround(WaypointType t) {
  return t == WaypointType::Walk || t == WaypointType::Run || t == WaypointType::Sit || t == WaypointType::Slide;
}

/// Follows the hero's soles, frame by frame, against the ground under the player.
class FeetWatch {
 public:
  /// False (with a failure) when the player has no posed model with two feet.
  bool Attach(Player& p) {
    player_ = &p;
    auto* body = p.GetComponent<PlayerModel>();
    model_ = body ? body->model.get() : nullptr;
    animator_ = body ? body->animator.get() : nullptr;
    if (!model_ || !animator_) {
      ADD_FAILURE() << "the player has no PlayerModel with a model and an animator";
      return false;
    }
    feet_[0] = model_->Find("Hips/UpperLegL/LowerLegL/FootL");
    feet_[1] = model_->Find("Hips/UpperLegR/LowerLegR/FootR");
    if (!feet_[0] || !feet_[1]) ADD_FAILURE() << "the model has no FootL and FootR";
    return feet_[0] && feet_[1];
  }

  /// One frame: ground is the height of the surface under the player, or kNoGround.
  void Check(float ground) {
    const Player& p = *player_;
    const float z = p.transform().position().z;
    const float sole = std::min(feet_[0]->position().y, feet_[1]->position().y);
    if (p.travelling) legSeen[static_cast<int>(p.movementType)] = true;
    // The soles are judged once the leg's pose plays (the animator reads the leg a frame
    // late) and the short cross-fade into it, a blend of two poses, has settled.
    const bool moving = p.travelling || p.placementDrop > 0;
    std::string_view pose = moving ? EnumValueNames(WaypointType{})[static_cast<int>(p.movementType)].name : "Idle";
    const bool settled = animator_->IsInState(pose) && !animator_->IsInTransition();
    if (p.travelling && !OnTheGround(p.movementType)) {
      if (ground != kNoGround && settled) {
        lowestInAir = std::min(lowestInAir, sole - ground);
        ++airChecks;
      }
      return;
    }
    if (ground == kNoGround) {
      if (++overNothing == 1) ADD_FAILURE() << "on the ground over no ground at z " << z;
      return;
    }
    ++groundFrames;
    // The pivot is the model's soles whatever the pose: it may never leave the surface.
    worstPivot = std::max(worstPivot, std::abs(model_->position().y - ground));
    if (settled) {
      if (std::abs(sole - ground) > worstSole) worstAt = std::string(pose) + " at z " + std::to_string(z);
      worstSole = std::max(worstSole, std::abs(sole - ground));
      ++soleChecks;
    }
  }

  void ExpectOnTheSurface() const {
    EXPECT_EQ(overNothing, 0);
    EXPECT_LE(worstPivot, kTolerance) << worstAt;
    EXPECT_LE(worstSole, kTolerance) << worstAt;
    EXPECT_GT(soleChecks, groundFrames / 2);
    EXPECT_GE(lowestInAir, -kTolerance);  // a jump or fall never dips the feet into the ground
  }

  float worstPivot = 0, worstSole = 0, lowestInAir = std::numeric_limits<float>::infinity();
  int groundFrames = 0, soleChecks = 0, airChecks = 0, overNothing = 0;
  std::string worstAt;
  std::vector<bool> legSeen = std::vector<bool>(8, false);

 private:
  Player* player_ = nullptr;
  engine::Transform* model_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::Transform* feet_[2] = {nullptr, nullptr};
};

class HeroGroundTest : public game_testing::ShippedHeroTest {
 protected:
  void SetUp() override {
    ShippedHeroTest::SetUp();
    packages::RegisterVcamComponents();  // the shipped scenes' camera rig
  }
  void TearDown() override {
    engine::Log::SetStderr(true);
    ShippedHeroTest::TearDown();
  }

  /// The shipped level scenes (scenes/Level*.json, scenes/Boss*.json), in name order.
  static std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SPLASHRUSH_SOURCE_DIR) + "/data/scenes")) {
      std::string stem = entry.path().stem().string();
      if (entry.path().extension() == ".json" && (stem.rfind("Level", 0) == 0 || stem.rfind("Boss", 0) == 0))
        names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  /// Runs the level's first frame and starts it; null when it made no player.
  Player* Start(GameLevel& level) {
    Frames(1);
    Player* p = level.GetPlayer();
    if (p) level.StartLevel();
    return p;
  }

  /// Steps to the win and 30 frames past it, checking every frame.
  template <class Ground>
  void RunToTheEnd(Player& p, FeetWatch& watch, Ground ground, int maxFrames) {
    int frames = 0;
    while (p.playerState == PlayerState::Move && frames < maxFrames) {
      Frames(1);
      ++frames;
      watch.Check(ground());
    }
    EXPECT_EQ(p.playerState, PlayerState::Win);
    for (int i = 0; i < 30; ++i) {  // standing at the end, in the last leg's pose
      Frames(1);
      watch.Check(ground());
    }
  }
};

TEST_F(HeroGroundTest, FeetStayOnTheSurfaceAlongARouteWithAStepAndAGap) {
  struct Floor {  // a block of floor across the route from z0 to z1, its top at top
    float z0, z1, top;
  };
  const std::vector<Floor> floors = {{-2, 27, 0}, {27, 37, 1}, {41, 50, 1}};
  ShippedPrefabs();
  LevelBuilder b(world());
  b.AddWaypoint({0, 0, 0});
  b.AddWaypoint({0, 0, 6}, WaypointType::Walk);
  b.AddWaypoint({0, 0, 12}, WaypointType::Run);
  b.AddWaypoint({0, 0, 16}, WaypointType::Sit);
  b.AddWaypoint({0, 0, 22}, WaypointType::Slide);
  b.AddWaypoint({0, 1, 30}, WaypointType::Jump);  // up the step at z = 27
  b.AddWaypoint({0, 1, 34}, WaypointType::Run);
  b.AddWaypoint({0, 1, 44}, WaypointType::Jump);  // over the gap from 37 to 41
  b.AddWaypoint({0, 1, 48}, WaypointType::Sit);   // ends low: the pose holds
  Player* p = Start(b.Live());
  ASSERT_NE(p, nullptr);
  FeetWatch watch;
  ASSERT_TRUE(watch.Attach(*p));

  RunToTheEnd(*p, watch, [&] {
    const float z = p->transform().position().z;
    for (const Floor& f : floors)
      if (z >= f.z0 && z <= f.z1) return f.top;
    return kNoGround;
  }, 3000);
  for (WaypointType t : {WaypointType::Walk, WaypointType::Run, WaypointType::Sit, WaypointType::Slide, WaypointType::Jump})
    EXPECT_TRUE(watch.legSeen[static_cast<int>(t)]) << EnumValueNames(WaypointType{})[static_cast<int>(t)].name;
  EXPECT_GT(watch.airChecks, 20);
  watch.ExpectOnTheSurface();

  // Crouched at the end, the hero holds still instead of stepping on the spot.
  engine::Transform* hips = p->GetComponent<PlayerModel>()->model->Find("Hips");
  ASSERT_NE(hips, nullptr);
  const Vector3 held = hips->localPosition();
  Frames(20);
  EXPECT_EQ(hips->localPosition(), held);
}

// Every shipped route, with its enemies sent away and its waits cleared so the hero runs
// straight through; the ground is whatever the level's ground colliders are under the
// route's line.
TEST_F(HeroGroundTest, FeetStayOnTheSurfaceOnEveryShippedLevel) {
  engine::Log::SetStderr(false);  // the levels' traps and paint talk a lot
  const std::vector<std::string> levels = ShippedLevels();
  EXPECT_GE(levels.size(), 10u);
  for (const std::string& name : levels) {
    SCOPED_TRACE(name);
    NewWorld();
    ShippedPrefabs();
    ASSERT_TRUE(Data().LoadScene(name));
    GameObject* levelObject = GameObject::Find("Level");
    ASSERT_NE(levelObject, nullptr);
    auto* level = levelObject->GetComponent<GameLevel>();
    ASSERT_NE(level, nullptr);
    if (engine::Transform* enemies = levelObject->transform().Find("LevelCore/Enemies")) enemies->gameObject().SetActive(false);
    std::vector<Waypoint*> route;
    levelObject->GetComponentsInChildren(route);
    for (Waypoint* w : route) {
      w->enemies.clear();
      w->waitTime = 0;
    }
    Player* p = Start(*level);
    ASSERT_NE(p, nullptr);
    FeetWatch watch;
    ASSERT_TRUE(watch.Attach(*p));
    const uint32_t ground = TagManager::Mask(TagManager::LayerGround);
    RunToTheEnd(*p, watch, [&] {
      // From just above the route's line (the placement's drop taken back), straight down.
      Vector3 from = p->transform().position() + Vector3::up() * (p->placementDrop + 0.3f);
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(from, Vector3::down(), 20, ground, hit)) return kNoGround;
      return hit.point.y;
    }, 60 * 120);
    watch.ExpectOnTheSurface();
  }
}

}  // namespace
