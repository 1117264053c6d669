// The shipped hero's feet on the route: the player walks a built route with every manner
// of movement on the ground, a step up and a gap, and its soles are held against the
// surface under them every frame. Sit and slide legs place the player below the line
// between the waypoints; the model must not sink with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "engine/anim/Animator.h"
#include "player/PlayerModel.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_testing::LevelBuilder;

constexpr float kTolerance = 0.03f;  // m
constexpr float kNoGround = -std::numeric_limits<float>::infinity();

/// A block of floor across the route from z0 to z1, its top at height top.
struct Floor {
  float z0, z1, top;
};

class HeroGroundTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    data_ = std::make_unique<game_testing::ShippedData>(world());
  }
  void TearDown() override {
    data_.reset();
    GameTest::TearDown();
  }

  /// Builds the level with the shipped player and weapons, runs its first frame, starts it.
  Player* Start(LevelBuilder& b) {
    GameObject* proto = data_->Template("Player");
    if (!proto) return nullptr;
    auto* prefabs = world().CreateDormantObject("Prefabs")->AddComponent<PrefabManager>();
    prefabs->prefabPlayer = proto;
    prefabs->prefabWeaponPistol = data_->Template("weapons/Pistol");
    world().MakeLive(prefabs->gameObject());
    b.Live();
    Frames(1);
    Player* p = b.level->GetPlayer();
    if (p) b.level->StartLevel();
    return p;
  }

  static float Surface(const std::vector<Floor>& floors, float z) {
    for (const Floor& f : floors)
      if (z >= f.z0 && z <= f.z1) return f.top;
    return kNoGround;
  }

  std::unique_ptr<game_testing::ShippedData> data_;
};

bool OnTheGround(WaypointType t) {
  return t == WaypointType::Walk || t == WaypointType::Run || t == WaypointType::Sit || t == WaypointType::Slide;
}

TEST_F(HeroGroundTest, FeetStayOnTheSurfaceAlongARouteWithAStepAndAGap) {
  const std::vector<Floor> floors = {{-2, 27, 0}, {27, 37, 1}, {41, 50, 1}};
  LevelBuilder b(world());
  b.AddWaypoint({0, 0, 0});
  b.AddWaypoint({0, 0, 6}, WaypointType::Walk);
  b.AddWaypoint({0, 0, 12}, WaypointType::Run);
  b.AddWaypoint({0, 0, 16}, WaypointType::Sit);
  b.AddWaypoint({0, 0, 22}, WaypointType::Slide);
  b.AddWaypoint({0, 1, 30}, WaypointType::Jump);  // up the step at z = 27
  b.AddWaypoint({0, 1, 34}, WaypointType::Run);
  b.AddWaypoint({0, 1, 44}, WaypointType::Jump);  // over the gap from 37 to 41
  b.AddWaypoint({0, 1, 48}, WaypointType::Sit);   // ends low: the last pose holds
  Player* p = Start(b);
  ASSERT_NE(p, nullptr);
  auto* body = p->GetComponent<PlayerModel>();
  ASSERT_NE(body, nullptr);
  engine::Transform* model = body->model.get();
  engine::Animator* animator = body->animator.get();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(animator, nullptr);
  engine::Transform* feet[] = {model->Find("Hips/UpperLegL/LowerLegL/FootL"),
                               model->Find("Hips/UpperLegR/LowerLegR/FootR")};
  ASSERT_NE(feet[0], nullptr);
  ASSERT_NE(feet[1], nullptr);

  int frames = 0, soleChecks = 0, airChecks = 0;
  std::string worstAt;
  float worstPivot = 0, worstSole = 0, lowestInAir = std::numeric_limits<float>::infinity();
  std::vector<bool> legSeen(8, false);
  auto check = [&] {
    const float z = p->transform().position().z;
    const float ground = Surface(floors, z);
    const float sole = std::min(feet[0]->position().y, feet[1]->position().y);
    const bool grounded = !p->travelling || OnTheGround(p->movementType);
    if (p->travelling) legSeen[static_cast<int>(p->movementType)] = true;
    if (grounded) {
      ASSERT_NE(ground, kNoGround) << "standing over the gap at z " << z;
      // The pivot is the model's soles whatever the pose: it may never leave the surface.
      worstPivot = std::max(worstPivot, std::abs(model->position().y - ground));
      // The soles themselves, once the leg's pose plays (the animator reads the leg a frame
      // late) and a cross-fade between two planted poses has settled.
      const bool moving = p->travelling || p->placementDrop > 0;
      std::string_view pose = moving ? EnumValueNames(WaypointType{})[static_cast<int>(p->movementType)].name : "Idle";
      if (animator->IsInState(pose) && !animator->IsInTransition()) {
        if (std::abs(sole - ground) > worstSole) worstAt = std::string(pose) + " at z " + std::to_string(z);
        worstSole = std::max(worstSole, std::abs(sole - ground));
        ++soleChecks;
      }
    } else if (ground != kNoGround) {
      lowestInAir = std::min(lowestInAir, sole - ground);
      ++airChecks;
    }
  };
  while (p->playerState != PlayerState::Win && frames < 3000) {
    Frames(1);
    ++frames;
    check();
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(p->playerState, PlayerState::Win);
  for (int i = 0; i < 30; ++i) {  // standing at the end, still crouched
    Frames(1);
    check();
  }
  for (WaypointType t : {WaypointType::Walk, WaypointType::Run, WaypointType::Sit, WaypointType::Slide, WaypointType::Jump})
    EXPECT_TRUE(legSeen[static_cast<int>(t)]) << "leg type " << static_cast<int>(t);
  EXPECT_LE(worstPivot, kTolerance);
  EXPECT_LE(worstSole, kTolerance) << worstAt;
  EXPECT_GT(soleChecks, frames / 2);
  EXPECT_GT(airChecks, 20);
  EXPECT_GE(lowestInAir, -kTolerance);  // a jump never dips the feet into the step or the far edge
}

}  // namespace
