// The ragdoll enemy on a small ragdoll built in code: a pelvis box and a head sphere, each a
// limb with its own body and body part under the enemy's root, following two animated
// bones of a standing pose. Pushes are counted per physics step (world steps of 0.02 s).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "common/TagManager.h"
#include "enemies/EnemyBehaviour.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "packages/ragdoll/RagdollController.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

constexpr float kTemplatePin = 0.8f, kTemplateMuscle = 0.9f;

class EnemyRagdollTest : public game_testing::GameTest {
 protected:
  struct Options {
    bool gravity = true;
    float pinStrength = 1;  // 0: the limbs ignore the pose, so only pushes move them
    bool groundFloor = true;  // the floor lies on the ground layer
    float floorTop = 0;
    float dropHeight = 0;  // the enemy stands this far above the floor, over nothing
    bool floor = true;
    bool pelvisPart = true;  // false: the pelvis limb carries no body part
    bool handOnHead = false;  // a second part on a bodiless child of the head, listed before its collider
  };

  EnemyRagdoll& MakeRagdoll(const Options& options) {
    if (options.floor) {
      GameObject* floor = world().CreateObject("Floor");
      floor->transform().SetPosition({0, options.floorTop - 0.5f, 100});
      floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
      if (options.groundFloor) floor->SetLayer(TagManager::LayerGround);
    }

    game_testing::MakePrefabs(world());
    game_testing::LevelBuilder level(world());
    level.AddWaypoint({0, 0, 0});
    level.AddWaypoint({0, 0, -50});
    const Vector3 at{0, options.floorTop + options.dropHeight, 100};  // beyond every band: it idles
    GameObject* o = world().CreateDormantObject("Enemy", level.Group("Enemies"));
    o->transform().SetPosition(at);
    enemy = o->AddComponent<EnemyRagdoll>();
    root = o->AddComponent<Rigidbody>();
    root->SetFreezeRotation(true);
    root->SetKinematic(true);
    GameObject* anim = world().CreateDormantObject("Anim", &o->transform());
    std::vector<engine::Transform*> targets;
    for (auto [name, y] : {std::pair{"AnimPelvis", 1.0f}, {"AnimHead", 1.7f}}) {
      GameObject* bone = world().CreateDormantObject(name, &anim->transform());
      bone->transform().SetPosition(at + Vector3{0, y, 0});
      targets.push_back(&bone->transform());
    }
    pelvis = Limb(*o, "Pelvis", at + Vector3{0, 1.0f, 0}, 4, options.gravity);
    pelvis->gameObject().AddComponent<engine::BoxCollider>()->SetSize({0.34f, 0.2f, 0.2f});
    head = Limb(*o, "Head", at + Vector3{-0.5f, 1.7f, 0}, 1.5f, options.gravity);
    head->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(0.12f);
    if (options.pelvisPart) pelvisPart = Part(*pelvis, EnemyBodyPartType::Pelvis);
    headPart = Part(*head, EnemyBodyPartType::Head);
    if (options.handOnHead) {
      GameObject* hand = world().CreateDormantObject("Hand", &head->transform());
      hand->transform().SetPosition(head->transform().position() + Vector3{0.2f, 0, 0});
      handPart = hand->AddComponent<EnemyBodyPart>();
      handPart->bodyPartType = EnemyBodyPartType::Hand;
      hand->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    }

    behaviour = o->AddComponent<EnemyBehaviour>();
    auto* ragdoll = o->AddComponent<packages::RagdollController>();
    ragdoll->muscles.push_back({targets[0], pelvis, options.pinStrength, options.pinStrength});
    ragdoll->muscles.push_back({targets[1], head, options.pinStrength, options.pinStrength});
    ragdoll->SetPinWeight(kTemplatePin);
    ragdoll->SetMuscleWeight(kTemplateMuscle);
    enemy->ragdollController = ragdoll;
    level.Live();
    enemy->OnDeath.AddListener([this](EnemyBase*) { ++deaths; });
    world().Step(0.02);
    return *enemy;
  }

  float Pin() const { return enemy->ragdollController->pinWeight(); }
  float Muscle() const { return enemy->ragdollController->muscleWeight(); }

  /// Steps one physics step at a time and counts those in which body's velocity changed by
  /// more than the per-step lift (which acts on every limb). Returns the count; adds the
  /// velocity gained beyond the lift to `gained`.
  int PushedSteps(Rigidbody& body, int steps, Vector3& gained) {
    const float lift = EnemyRagdoll::kLimbLift * 0.02f;
    int pushed = 0;
    Vector3 before = body.velocity();
    for (int i = 0; i < steps; ++i) {
      world().Step(0.02);
      Vector3 delta = body.velocity() - before - Vector3{0, lift, 0};
      before = body.velocity();
      if (delta.magnitude() > 1e-4f) ++pushed;
      gained = gained + delta;
    }
    return pushed;
  }

  EnemyRagdoll* enemy = nullptr;
  Rigidbody* root = nullptr;
  Rigidbody* pelvis = nullptr;
  Rigidbody* head = nullptr;
  EnemyBodyPart* pelvisPart = nullptr;
  EnemyBodyPart* headPart = nullptr;
  EnemyBodyPart* handPart = nullptr;
  EnemyBehaviour* behaviour = nullptr;
  int deaths = 0;

 private:
  Rigidbody* Limb(GameObject& parent, const char* name, Vector3 at, float mass, bool gravity) {
    GameObject* g = world().CreateDormantObject(name, &parent.transform());
    g->transform().SetPosition(at);
    auto* body = g->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(gravity);
    return body;
  }
  static EnemyBodyPart* Part(Rigidbody& limb, EnemyBodyPartType type) {
    auto* part = limb.gameObject().AddComponent<EnemyBodyPart>();
    part->bodyPartType = type;
    return part;
  }
};

TEST_F(EnemyRagdollTest, HitsPushTheLimbOverTenPhysicsStepsAliveOrDead) {
  struct Case {
    const char* name;
    bool dead, wholeBody;
  };
  const Case cases[] = {
      {"part hit", false, false}, {"part hit on a corpse", true, false}, {"whole-body hit", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_ = std::make_unique<engine::World>(7);
    deaths = 0;
    EnemyRagdoll& e = MakeRagdoll({.gravity = false, .pinStrength = 0});
    if (c.dead) {
      pelvisPart->Kill();
      ASSERT_EQ(e.state, EnemyState::Die);
    }
    const float health = e.Health, pin = Pin(), muscle = Muscle();
    Rigidbody& hit = c.wholeBody ? *pelvis : *head;
    Rigidbody& other = c.wholeBody ? *head : *pelvis;
    // Not normalized on purpose: only its direction counts.
    if (c.wholeBody)
      e.GetHitAllBody(10, {4, 0, 0}, 5);
    else
      e.GetHit(headPart, {4, 0, 0}, 10, 5);
    Vector3 gained{}, otherGained{};
    const Vector3 otherBefore = other.velocity();
    EXPECT_EQ(PushedSteps(hit, 15, gained), EnemyRagdoll::kPushSteps);
    // (direction + up) × force, as a velocity change whatever the limb's mass.
    EXPECT_NEAR(gained.x, 5, 1e-3f);
    EXPECT_NEAR(gained.y, 5, 1e-3f);
    EXPECT_NEAR(gained.z, 0, 1e-3f);
    EXPECT_NEAR(other.velocity().x, otherBefore.x, 1e-4f);
    if (c.dead) {
      EXPECT_EQ(e.Health, health);
      EXPECT_EQ(e.state, EnemyState::Die);
    } else {
      EXPECT_EQ(e.Health, health - 10);
    }
    if (!c.dead && !c.wholeBody) {
      EXPECT_TRUE(e.state == EnemyState::GetHit || e.state == EnemyState::Threat);
      EXPECT_EQ(Pin(), pin);  // a part hit leaves the strength alone
      EXPECT_EQ(Muscle(), muscle);
    }
  }
}

// The hand's part wakes before its collider has joined the head's body; it still finds that
// body, and the head, carrying two parts, is lifted once per step all the same.
TEST_F(EnemyRagdollTest, ALimbCarryingTwoPartsIsLiftedOnce) {
  MakeRagdoll({.gravity = false, .pinStrength = 0, .handOnHead = true});
  EXPECT_EQ(handPart->Rigidbody(), head);
  Vector3 gained{};
  EXPECT_EQ(PushedSteps(*head, 10, gained), 0);
  EXPECT_NEAR(gained.y, 0, 1e-4f);
}

TEST_F(EnemyRagdollTest, ARagdollWithoutAPelvisPartSaysSoAndStandsUpWhereItsRootIs) {
  std::vector<std::string> errors;
  int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  EnemyRagdoll& e = MakeRagdoll({.pelvisPart = false});
  engine::Log::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no Pelvis body part"), std::string::npos);
  const Vector3 rootAt = root->transform().position();
  headPart->GetHeavyHit(0, {0, 0, 1}, 0);
  ASSERT_TRUE(FramesUntil([&] { return e.state == EnemyState::StandUp; }, 400));
  EXPECT_NEAR((root->transform().position() - rootAt).magnitude(), 0, 1e-4f);
}

TEST_F(EnemyRagdollTest, TwoHitsInARowAddTheirPushes) {
  EnemyRagdoll& e = MakeRagdoll({.gravity = false, .pinStrength = 0});
  e.GetHit(headPart, {1, 0, 0}, 0, 5);
  world().Step(0.02);
  e.GetHit(headPart, {0, 0, 1}, 0, 5);
  Vector3 gained{};
  // The first push's last nine steps overlap the second's first nine.
  EXPECT_EQ(PushedSteps(*head, 15, gained), EnemyRagdoll::kPushSteps);
  EXPECT_NEAR(gained.x, 5 - 0.5f, 1e-3f);  // one tenth of the first push came before
  EXPECT_NEAR(gained.y, 10 - 0.5f, 1e-3f);
  EXPECT_NEAR(gained.z, 5, 1e-3f);
}

TEST_F(EnemyRagdollTest, AHeavyHitAndDeathMakeTheBodyLimp) {
  struct Case {
    const char* name;
    bool kill;
  };
  for (const Case& c : {Case{"heavy hit", false}, Case{"death", true}}) {
    SCOPED_TRACE(c.name);
    world_ = std::make_unique<engine::World>(7);
    deaths = 0;
    EnemyRagdoll& e = MakeRagdoll({});
    ASSERT_FLOAT_EQ(Pin(), kTemplatePin);
    if (c.kill)
      pelvisPart->Kill();
    else
      pelvisPart->GetHeavyHit(0, {0, 0, 1}, 0);
    EXPECT_EQ(e.state, c.kill ? EnemyState::Die : EnemyState::Fall);
    EXPECT_FLOAT_EQ(Pin(), 0.05f);
    EXPECT_FLOAT_EQ(Muscle(), 0.15f);
    EXPECT_EQ(deaths, c.kill ? 1 : 0);
    EXPECT_TRUE(root->freezeRotationX() && root->freezeRotationY() && root->freezeRotationZ());
    Frames(60);
    EXPECT_FLOAT_EQ(Pin(), 0.05f);
  }
}

TEST_F(EnemyRagdollTest, AFallenRagdollRampsItsWeightsBackToStanding) {
  EnemyRagdoll& e = MakeRagdoll({});
  pelvisPart->GetHeavyHit(0, {0, 0, 1}, 0);
  float fallen = 0, last = 0.05f, firstRamp = -1, lastRamp = -1;
  while (e.state == EnemyState::Fall) {
    Frames(1);
    fallen += static_cast<float>(kFrame);
    EXPECT_NEAR(Muscle(), std::min(1.0f, Pin() + 0.1f), 1e-5f);
    EXPECT_GE(Pin(), last);
    last = Pin();
    if (e.state != EnemyState::Fall) break;
    if (e.stateTime <= 3) {
      EXPECT_FLOAT_EQ(Pin(), 0.05f);
    } else if (firstRamp < 0) {
      firstRamp = Pin();
    }
    lastRamp = Pin();
    ASSERT_LT(fallen, 6);
  }
  EXPECT_NEAR(fallen, 5, 0.05f);  // five seconds down, not four
  EXPECT_NEAR(firstRamp, 0.21f, 0.01f);
  EXPECT_NEAR(lastRamp, 0.43f, 0.01f);
  EXPECT_EQ(e.state, EnemyState::StandUp);
  EXPECT_FLOAT_EQ(Pin(), 0.65f);
  EXPECT_FLOAT_EQ(Muscle(), 0.75f);
  ASSERT_TRUE(FramesUntil([&] { return e.state != EnemyState::StandUp; }, 400));
  EXPECT_TRUE(e.state == EnemyState::Threat || e.state == EnemyState::Idle);
  EXPECT_FLOAT_EQ(Pin(), 0.8f);
  EXPECT_FLOAT_EQ(Muscle(), 0.9f);
  // A new knock-down during standing up starts the sequence over.
  pelvisPart->GetHeavyHit(0, {0, 0, 1}, 0);
  EXPECT_FLOAT_EQ(Pin(), 0.05f);
  EXPECT_FALSE(e.fallPositionUpdate);
}

TEST_F(EnemyRagdollTest, AfterThreeSecondsTheRootStandsUnderThePelvisFacingFromHeadToPelvis) {
  struct Case {
    const char* name;
    bool groundFloor;
  };
  // Off the ground layer the ray finds nothing, so the root goes to the pelvis itself.
  for (const Case& c : {Case{"on the ground", true}, Case{"on a ledge", false}}) {
    SCOPED_TRACE(c.name);
    world_ = std::make_unique<engine::World>(7);
    EnemyRagdoll& e = MakeRagdoll({.groundFloor = c.groundFloor, .floorTop = 2});
    pelvisPart->GetHeavyHit(0, {0, 0, 1}, 0);
    Vector3 pelvisAt, headAt;
    ASSERT_TRUE(FramesUntil([&] {
      pelvisAt = pelvis->transform().position();
      headAt = head->transform().position();
      return e.fallPositionUpdate;
    }, 400));
    EXPECT_GT(e.stateTime, 3);
    ASSERT_LT(pelvisAt.y - 2, 0.5f);  // it lies on the floor
    const Vector3 placed = root->transform().position();
    EXPECT_NEAR(placed.x, pelvisAt.x, 0.05f);
    EXPECT_NEAR(placed.z, pelvisAt.z, 0.05f);
    EXPECT_NEAR(placed.y, c.groundFloor ? 2.0f : pelvisAt.y, 0.05f);
    Vector3 along = pelvisAt - headAt;
    along.y = 0;
    const Vector3 forward = root->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-4f);
    EXPECT_GT(Vector3::Dot(forward, along.normalized()), 0.99f);
    // Once per fall: the root stays while the body is pulled up by the rising weights.
    Frames(30);
    EXPECT_EQ(root->transform().position().x, placed.x);
    EXPECT_EQ(root->transform().position().z, placed.z);
  }
}

TEST_F(EnemyRagdollTest, ABodyKnockedDownOverAHoleStaysDownWhileItFalls) {
  struct Case {
    const char* name;
    bool floor;
    bool diesInTheFall;
  };
  // Over nothing it must fall out of the world; over a deep pit it stands up at the bottom.
  for (const Case& c : {Case{"over the void", false, true}, Case{"over a pit 20 m deep", true, false}}) {
    SCOPED_TRACE(c.name);
    world_ = std::make_unique<engine::World>(7);
    deaths = 0;
    EnemyRagdoll& e = MakeRagdoll({.floorTop = -20, .dropHeight = 20, .floor = c.floor});
    pelvisPart->GetHeavyHit(0, {0, 0, 1}, 0);
    bool stoodUpInTheAir = false;
    ASSERT_TRUE(FramesUntil([&] {
      if (e.state == EnemyState::StandUp && root->transform().position().y > -19) stoodUpInTheAir = true;
      return e.state == EnemyState::Die || e.state == EnemyState::StandUp;
    }, 3000));
    EXPECT_FALSE(stoodUpInTheAir);
    EXPECT_EQ(deaths, c.diesInTheFall ? 1 : 0);
    if (!c.diesInTheFall) {
      EXPECT_NEAR(root->transform().position().y, -20, 0.6f);
    }
  }
}

TEST_F(EnemyRagdollTest, TheBehaviourPassesLimbContactsOnOnlyWhenSomeoneListens) {
  MakeRagdoll({});
  std::vector<int> muscles;
  packages::MuscleCollision contact{1, nullptr};
  behaviour->OnMuscleCollision(contact);  // nobody listens: nothing happens
  behaviour->OnMuscleCollisionEvent.AddListener([&](const packages::MuscleCollision& c) { muscles.push_back(c.muscleIndex); });
  // The limp ragdoll drops onto the floor, and its limbs report the contact.
  pelvisPart->GetHeavyHit(0, {0, 0, 1}, 0);
  Frames(120);
  EXPECT_FALSE(muscles.empty());
  for (int m : muscles) EXPECT_TRUE(m == 0 || m == 1);
}

}  // namespace
