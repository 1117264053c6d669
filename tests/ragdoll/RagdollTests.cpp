// The active ragdoll on a small body built in code: a pelvis box, a spine box, a head
// sphere and two capsule legs, following an animated skeleton of plain transforms that
// holds a standing pose above a floor. One world step is one physics step (0.02 s).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "packages/ragdoll/RagdollController.h"

namespace {

using namespace engine;
using packages::MuscleCollision;
using packages::RagdollBehaviour;
using packages::RagdollController;

// Records what the controller reports. The three hit vectors grow together, so index i describes
// one hit in all of them. The bodies and colliders are held as Ref because the tests read them
// many steps after the callback, when a raw pointer could have gone stale.
class CountingBehaviour : public RagdollBehaviour {
 public:
  int reactivations = 0;
  std::vector<int> hitMuscles;
  std::vector<Ref<Rigidbody>> hitBodies;
  std::vector<Ref<Collider>> hitColliders;
  void OnReactivate() override { ++reactivations; }
  void OnMuscleCollision(const MuscleCollision& c) override {
    hitMuscles.push_back(c.muscleIndex);
    hitBodies.emplace_back(c.collision->rigidbody);
    hitColliders.emplace_back(c.collision->collider);
  }
};

struct Bone {
  const char* name;
  Vector3 position;  // standing pose, world m
};
// World positions of the limb centres. The joint anchors in the constructor are offsets from
// these, so moving a bone here means checking its anchor too: the left leg's 0.5 plus its anchor
// 0.45 puts the hip at y = 0.95, inside the pelvis box (0.9 to 1.1).
constexpr Bone kPelvis{"Pelvis", {0, 1.0f, 0}};
constexpr Bone kSpine{"Spine", {0, 1.35f, 0}};
constexpr Bone kHead{"Head", {0, 1.72f, 0}};
constexpr Bone kLegL{"LegL", {-0.12f, 0.5f, 0}};
constexpr Bone kLegR{"LegR", {0.12f, 0.5f, 0}};

/// The ragdoll, its animated skeleton (under one root, to move it all at once) and a floor.
class Ragdoll {
 public:
  explicit Ragdoll(World& w, float pin, float muscle) : world(w) {
    GameObject* floor = w.CreateObject("Floor");
    // Centre at -0.5 and a height of 1 put the floor's top at y = 0, so the heights in the tests
    // read directly as metres above the floor.
    floor->transform().SetPosition({0, -0.5f, 0});
    floorCollider = floor->AddComponent<BoxCollider>();
    floorCollider->SetSize({40, 1, 40});

    animRoot = &w.CreateObject("Anim")->transform();
    // The order here fixes the muscle indices: targets[i] is paired with limbs[i] below, and
    // MissingLimbsAndTargetsAreSkipped relies on index 2 being the head.
    for (const Bone& b : {kPelvis, kSpine, kHead, kLegL, kLegR}) {
      Transform& t = w.CreateObject(std::string("Anim") + b.name, animRoot)->transform();
      t.SetPosition(b.position);
      targets.push_back(&t);
    }

    pelvis = Limb(kPelvis, 4);
    pelvis->gameObject().AddComponent<BoxCollider>()->SetSize({0.34f, 0.2f, 0.2f});
    spine = Limb(kSpine, 3);
    spine->gameObject().AddComponent<BoxCollider>()->SetSize({0.3f, 0.4f, 0.2f});
    head = Limb(kHead, 1.5f);
    head->gameObject().AddComponent<SphereCollider>()->SetRadius(0.12f);
    // The pelvis must exist before this loop, since both legs are jointed to it. The spine and
    // head joints likewise wait until both of their bodies have been made.
    for (const Bone& b : {kLegL, kLegR}) {
      Rigidbody* leg = Limb(b, 2.5f);
      auto* capsule = leg->gameObject().AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.07f);
      capsule->SetHeight(0.9f);
      legs.push_back(leg);
      Joint(*leg, *pelvis, {0, 0.45f, 0}, -30, 30);
    }
    spineJoint = Joint(*spine, *pelvis, {0, -0.2f, 0}, -20, 20);
    headJoint = Joint(*head, *spine, {0, -0.15f, 0}, -25, 35);

    GameObject* root = w.CreateObject("Ragdoll");
    // Nothing passes the behaviour to the controller; sharing the root object is the one link this
    // rig makes between them.
    behaviour = root->AddComponent<CountingBehaviour>();
    controller = root->AddComponent<RagdollController>();
    std::vector<Rigidbody*> limbs{pelvis, spine, head, legs[0], legs[1]};
    for (size_t i = 0; i < limbs.size(); ++i) controller->muscles.push_back({targets[i], limbs[i], 1, 1});
    controller->SetPinWeight(pin);
    controller->SetMuscleWeight(muscle);
  }

  // Steps the whole world, not just this ragdoll: with two ragdolls in one world, calling it on
  // either advances both.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02);
  }
  float HeadHeight() const { return head->transform().position().y; }

  // The world owns every object behind the raw pointers below, so it has to be declared before the
  // Ragdoll and outlive it. A pointer to something a test destroys must not be used afterwards.
  World& world;
  BoxCollider* floorCollider;
  Transform* animRoot;
  std::vector<Transform*> targets;  // pelvis, spine, head, left leg, right leg
  Rigidbody* pelvis;
  Rigidbody* spine;
  Rigidbody* head;
  std::vector<Rigidbody*> legs;
  CharacterJoint* spineJoint;
  CharacterJoint* headJoint;
  CountingBehaviour* behaviour;
  RagdollController* controller;

 private:
  // Makes the body without a collider, which the caller adds in the shape it needs. The rotation
  // stays at identity, as it does for the targets, so limb and target start in the same pose.
  Rigidbody* Limb(const Bone& b, float mass) {
    GameObject* g = world.CreateObject(b.name);
    g->transform().SetPosition(b.position);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  // Twist about the bone (local y), swings of 30 degrees.
  CharacterJoint* Joint(Rigidbody& limb, Rigidbody& parent, Vector3 anchor, float low, float high) {
    // The anchor is in the limb's own space and the limb is the side that carries the joint; the
    // parent is just referenced. The spine's anchor of -0.2 gives a pivot at 1.35 - 0.2 = 1.15,
    // the bottom of its box.
    auto* j = limb.gameObject().AddComponent<CharacterJoint>();
    j->connectedBody = &parent;
    j->anchor = anchor;
    j->axis = {0, 1, 0};
    j->swingAxis = {1, 0, 0};
    j->twistLowLimit = low;
    j->twistHighLimit = high;
    j->swing1Limit = 30;
    j->swing2Limit = 30;
    return j;
  }
};

TEST(Ragdoll, StandsAndHoldsItsPoseAtHighWeights) {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  // The extremes are sampled after every step for 3 s, so a brief dip or bounce fails the test
  // even if the head ends at the right height. The allowed band is 1.62 to 1.82 m.
  float lowest = std::numeric_limits<float>::max(), highest = 0;
  for (int i = 0; i < 150; ++i) {
    r.Steps(1);
    lowest = std::min(lowest, r.HeadHeight());
    highest = std::max(highest, r.HeadHeight());
  }
  EXPECT_GT(lowest, kHead.position.y - 0.1f);
  EXPECT_LT(highest, kHead.position.y + 0.1f);
  EXPECT_NEAR(r.pelvis->transform().position().x, 0, 0.05f);
  EXPECT_TRUE(r.headJoint->isActive());
  // Upright: the spine's up axis stays within a few degrees of the world's.
  EXPECT_GT(Vector3::Dot(r.spine->transform().up(), Vector3::up()), 0.98f);
}

TEST(Ragdoll, LimpRagdollCollapsesToTheFloor) {
  World world;
  Ragdoll r(world, 0.05f, 0);
  r.Steps(150);
  EXPECT_LT(r.HeadHeight(), 0.45f);
  EXPECT_LT(r.pelvis->transform().position().y, 0.45f);
  EXPECT_TRUE(r.controller->isLimp());
}

TEST(Ragdoll, RaisingTheWeightsFromLimpReactivatesOncePerRise) {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  r.Steps(5);
  EXPECT_EQ(r.behaviour->reactivations, 0) << "starting active is no reactivation";
  r.controller->SetPinWeight(0.05f);
  r.controller->SetMuscleWeight(0);
  r.Steps(20);
  EXPECT_EQ(r.behaviour->reactivations, 0);
  r.controller->SetPinWeight(0.8f);
  r.controller->SetMuscleWeight(0.9f);
  r.Steps(10);
  EXPECT_EQ(r.behaviour->reactivations, 1);
  r.controller->SetPinWeight(1);  // active to more active is no rise from limp
  r.Steps(10);
  EXPECT_EQ(r.behaviour->reactivations, 1);
  // The muscle weight stays at 0.9 here, so the pin weight alone makes the body limp and active
  // again. The two values bracket the threshold: 0.09 still counts as limp and 0.1 no longer does.
  r.controller->SetPinWeight(0.09f);
  r.Steps(3);
  r.controller->SetPinWeight(0.1f);
  r.Steps(3);
  EXPECT_EQ(r.behaviour->reactivations, 2);
}

TEST(Ragdoll, StandingBackUpAfterFallingReachesThePoseAgain) {
  World world;
  Ragdoll r(world, 0.05f, 0);
  r.Steps(150);
  // Confirms the fall first; a ragdoll that had never dropped would pass the final height check
  // without standing up.
  ASSERT_LT(r.HeadHeight(), 0.6f);
  r.controller->SetPinWeight(1);
  r.controller->SetMuscleWeight(1);
  r.Steps(150);
  EXPECT_NEAR(r.HeadHeight(), kHead.position.y, 0.15f);
}

TEST(Ragdoll, PelvisFollowsAMovingSkeleton) {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  r.Steps(10);
  for (int i = 0; i < 50; ++i) {  // 1 m/s along x for a second
    // 0.02 m in a 0.02 s step is 1 m/s, and 50 such steps carry the skeleton 1 m. The speed is
    // read right after the last moving step; the position is read after another second at rest,
    // when any lag should be gone.
    r.animRoot->Translate({0.02f, 0, 0});
    r.Steps(1);
  }
  EXPECT_NEAR(r.pelvis->velocity().x, 1.0f, 0.3f) << "it keeps pace, not just catches up";
  r.Steps(50);
  Vector3 p = r.pelvis->transform().position();
  EXPECT_NEAR(p.x, 1.0f, 0.05f);
  EXPECT_NEAR(p.y, kPelvis.position.y, 0.1f);
  EXPECT_NEAR(r.HeadHeight(), kHead.position.y, 0.1f);
}

// A pose that jumps (its root teleported) pulls the limbs towards where it now is, but its
// jump is no speed of the pose: after TargetsJumped the pelvis gets only the pull of the gap.
TEST(Ragdoll, AJumpOfThePoseIsNoSpeedOnceAnnounced) {
  // Indexed by the bool: kick[0] is the unannounced jump, kick[1] the announced one. Each run gets
  // a fresh world so that the first cannot affect the second.
  float kick[2];
  for (bool announced : {false, true}) {
    World world;
    Ragdoll r(world, 0.8f, 0.9f);
    r.Steps(30);
    r.animRoot->Translate({1, 0, 0});
    if (announced) r.controller->TargetsJumped();
    // Taking the speed before the step removes whatever sway the pelvis already had. The 1 m jump
    // within one 0.02 s step would look like a pose moving at 50 m/s if it were taken for motion.
    const float before = r.pelvis->velocity().x;
    r.Steps(1);
    kick[announced] = r.pelvis->velocity().x - before;
  }
  // The lower bound shows that the gap still pulls after TargetsJumped; the upper one shows that
  // the pull lacks the part due to the apparent speed.
  EXPECT_GT(kick[1], 0.1f);
  EXPECT_LT(kick[1], 0.6f * kick[0]);
}

TEST(Ragdoll, WeightsClampToTheUnitRange) {
  World world;
  Ragdoll r(world, 0.5f, 0.5f);
  struct Case {
    float in, out;
  } cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {2.5f, 1}, {std::nanf(""), 0}};
  // No step runs between setting and reading, so the clamp must take effect at once. NaN needs its
  // own care: it fails every ordered comparison, so plain bounds checks can let it through, while
  // here it must become 0.
  for (const Case& c : cases) {
    r.controller->SetPinWeight(c.in);
    r.controller->SetMuscleWeight(c.in);
    EXPECT_EQ(r.controller->pinWeight(), c.out) << c.in;
    EXPECT_EQ(r.controller->muscleWeight(), c.out) << c.in;
  }
}

TEST(Ragdoll, LimbHitsReachTheBehavioursButSelfContactsDoNot) {
  World world;
  Ragdoll r(world, 0.05f, 0);
  r.Steps(150);
  // Without a recorded hit the loop below would check nothing and the self-contact rule would pass
  // unproven.
  ASSERT_FALSE(r.behaviour->hitMuscles.empty());
  bool floorHit = false;
  for (size_t i = 0; i < r.behaviour->hitMuscles.size(); ++i) {
    int m = r.behaviour->hitMuscles[i];
    ASSERT_GE(m, 0);
    ASSERT_LT(m, 5);
    for (Rigidbody* own : {r.pelvis, r.spine, r.head, r.legs[0], r.legs[1]})
      EXPECT_NE(r.behaviour->hitBodies[i].get(), own);
    // The floor has no Rigidbody, so it can be recognised by its collider but not through
    // hitBodies.
    floorHit |= r.behaviour->hitColliders[i].get() == r.floorCollider;
  }
  EXPECT_TRUE(floorHit);
}

/// Runs a scripted session and returns the pelvis position after it.
Vector3 ScriptedSession() {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  r.Steps(30);
  r.controller->SetPinWeight(0.05f);
  r.controller->SetMuscleWeight(0.1f);
  r.Steps(40);
  // Going from pin 0.05 to 0.7 takes the session through a rise from limp while the skeleton
  // moves, so the repeat covers falling, reactivation and following.
  r.controller->SetPinWeight(0.7f);
  for (int i = 0; i < 30; ++i) {
    r.animRoot->Translate({0.01f, 0, 0.005f});
    r.Steps(1);
  }
  return r.pelvis->transform().position();
}

TEST(Ragdoll, SameStepsGiveTheSamePelvisPosition) {
  Vector3 a = ScriptedSession();
  Vector3 b = ScriptedSession();
  // Exact equality is intended: the same steps must give the same floats, and a tolerance would
  // hide small differences that grow in longer runs.
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST(Ragdoll, MissingLimbsAndTargetsAreSkipped) {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  r.controller->muscles.push_back({nullptr, nullptr, 1, 1});
  r.controller->muscles.push_back({r.targets[0], nullptr, 1, 1});
  r.Steps(5);
  // Destroyed after five steps, so the controller has already been using this target and must cope
  // with losing it mid-run. The pelvis check then shows that the remaining muscles still hold the
  // body up.
  world.Destroy(&r.targets[2]->gameObject());  // the head's target
  r.Steps(50);
  EXPECT_NEAR(r.pelvis->transform().position().y, kPelvis.position.y, 0.1f);
}

// Two ragdolls standing in one spot: standing, their limbs pass through each other; once one
// goes limp, its limbs meet the other's again.
TEST(Ragdoll, StandingRagdollsIgnoreEachOthersLimbsButAFallenOneMeetsThem) {
  World world;
  Ragdoll a(world, 0.8f, 0.9f), b(world, 0.8f, 0.9f);
  // Looks through the hits recorded for self since the start of the test. The null check matters
  // because a hit on the floor has no body, and a muscle's limb may be null too.
  auto touchedByOther = [](const Ragdoll& self, const Ragdoll& other) {
    for (const auto& body : self.behaviour->hitBodies)
      for (const auto& m : other.controller->muscles)
        if (body && body == m.limb) return true;
    return false;
  };
  a.Steps(60);
  EXPECT_FALSE(touchedByOther(a, b));
  EXPECT_FALSE(touchedByOther(b, a));
  EXPECT_NEAR(a.HeadHeight(), kHead.position.y, 0.1f) << "not pushed out of each other";
  EXPECT_NEAR(b.HeadHeight(), kHead.position.y, 0.1f);
  EXPECT_EQ(a.headJoint->solverIterations(), RagdollController::kStandingIterations);

  b.controller->SetPinWeight(0.05f);
  b.controller->SetMuscleWeight(0);
  a.Steps(60);
  // Either direction is enough: the test does not fix which of the two ragdolls reports the
  // contact.
  EXPECT_TRUE(touchedByOther(b, a) || touchedByOther(a, b));
  EXPECT_EQ(b.headJoint->solverIterations(), 0) << "a limp body gets the world's iterations";
}

// Dormant: the limbs sit on the pose, kinematic and asleep; awake again, they carry on from
// there without a jump.
TEST(Ragdoll, ADormantRagdollFollowsThePoseKinematicallyAndWakesWhereItIs) {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  r.Steps(20);
  // The simulated head hangs slightly off its target. Its position is kept to show that the first
  // dormant step does not snap it across that gap.
  const Vector3 sagging = r.head->transform().position();
  r.controller->SetDormant(true);
  // Checked before any step runs: SetDormant itself must make the limbs kinematic and put them to
  // sleep.
  EXPECT_TRUE(r.head->isKinematic());
  EXPECT_TRUE(r.head->IsSleeping());
  r.Steps(1);
  EXPECT_LT((r.head->transform().position() - sagging).magnitude(), 0.01f) << "it glides onto the pose";
  r.Steps(20);
  EXPECT_FALSE(r.headJoint->isActive());
  for (int i = 0; i < 25; ++i) {  // the pose walks 1 m/s along x
    r.animRoot->Translate({0.02f, 0, 0});
    r.Steps(1);
  }
  for (size_t i = 0; i < r.targets.size(); ++i)
    EXPECT_LT((r.controller->muscles[i].limb->transform().position() - r.targets[i]->position()).magnitude(), 1e-4f);

  r.controller->SetDormant(false);
  EXPECT_FALSE(r.head->isKinematic());
  EXPECT_NEAR(r.pelvis->velocity().x, 1.0f, 0.05f) << "moving on with the pose";
  const Vector3 before = r.pelvis->transform().position();
  r.animRoot->Translate({0.02f, 0, 0});
  r.Steps(1);
  // The pose moves 0.02 m in this step; twice that is allowed, so a limb thrown or snapped away on
  // waking would fail.
  EXPECT_LT((r.pelvis->transform().position() - before).magnitude(), 0.04f);
  EXPECT_TRUE(r.headJoint->isActive());
}

TEST(Ragdoll, ADisturbedRagdollWakesAndStaysAwakeForAWhile) {
  World world;
  Ragdoll r(world, 0.8f, 0.9f);
  r.Steps(5);
  r.controller->SetDormant(true);
  r.spine->AddForce({0, 0, 2}, ForceMode::VelocityChange);  // a push reaches a kinematic limb
  // No step has run since the push, so AddForce itself must have ended the dormancy.
  EXPECT_FALSE(r.controller->isDormant());
  EXPECT_NEAR(r.spine->velocity().z, 2, 0.2f);
  r.controller->SetDormant(true);
  EXPECT_FALSE(r.controller->isDormant()) << "not within two seconds of the push";
  // With the two seconds named above this is 2 / 0.02 = 100 steps. The cast truncates, so a
  // quotient just under 100 would give 99; the extra step makes sure the time has passed.
  r.Steps(static_cast<int>(RagdollController::kDisturbedSeconds / 0.02f) + 1);
  r.controller->SetDormant(true);
  EXPECT_TRUE(r.controller->isDormant());
}

// A limp body lying still settles where it lies: every limb kinematic and asleep, the
// joints out of the solver, nothing moved. Each way of disturbing it makes it dynamic again.
TEST(Ragdoll, ALimpBodyLyingStillSettlesWhereItLiesAndWakesWhenDisturbed) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and get all they need from the
    // two arguments.
    void (*disturb)(World&, Ragdoll&);
  } const cases[] = {
      {"a push on a limb", [](World&, Ragdoll& r) { r.spine->AddForce({0, 0, 2}, ForceMode::VelocityChange); }},
      {"the pin raised from limp", [](World&, Ragdoll& r) { r.controller->SetPinWeight(0.8f); }},
      {"Disturb", [](World&, Ragdoll& r) { r.controller->Disturb(); }},
      {"a ball dropped on it",
       [](World& w, Ragdoll& r) {
         GameObject* ball = w.CreateObject("Ball");
         ball->transform().SetPosition(r.spine->transform().position() + Vector3{0, 0.6f, 0});
         ball->AddComponent<SphereCollider>()->SetRadius(0.15f);
         // Even at a steady 3 m/s the ball covers the 0.6 m to the spine's centre in 0.2 s, or 10
         // steps, well inside the 30 steps the test waits for waking.
         ball->AddComponent<Rigidbody>()->SetVelocity({0, -3, 0});
       }},
      {"a kinematic box swept into it",
       [](World& w, Ragdoll& r) {
         GameObject* box = w.CreateObject("Sweeper");
         box->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
         box->AddComponent<Rigidbody>()->SetKinematic(true);
         Vector3 at = r.spine->transform().position() + Vector3{-1.5f, 0, 0};
         box->transform().SetPosition(at);
         // Starting 1.5 m away and moving 0.05 m a step, the box's centre reaches the spine's
         // starting point after 30 steps, so 40 is enough. The sweep ends as soon as the body
         // wakes.
         for (int i = 0; i < 40 && r.controller->isSettled(); ++i) {
           at = at + Vector3{0.05f, 0, 0};
           box->transform().SetPosition(at);
           r.Steps(1);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Ragdoll r(world, 0.05f, 0);
    std::vector<Vector3> was;
    for (int i = 0; i < 400 && !r.controller->isSettled(); ++i) {
      // Refilled before every step, so when the loop ends it holds the positions from just before
      // the step in which the body settled. Comparing against them shows that settling itself
      // moved nothing.
      was.clear();
      for (const auto& m : r.controller->muscles) was.push_back(m.limb->transform().position());
      r.Steps(1);
    }
    ASSERT_TRUE(r.controller->isSettled());
    ASSERT_LT(r.HeadHeight(), 0.45f) << "lying, not settled mid-fall";
    for (size_t i = 0; i < was.size(); ++i) {
      Rigidbody& limb = *r.controller->muscles[i].limb;
      EXPECT_LT((limb.transform().position() - was[i]).magnitude(), 0.005f) << "no jump: " << limb.gameObject().name;
      EXPECT_TRUE(limb.isKinematic() && limb.IsSleeping()) << limb.gameObject().name;
    }
    r.Steps(25);
    EXPECT_FALSE(r.spineJoint->isActive());
    EXPECT_TRUE(r.controller->isSettled()) << "nothing disturbs it yet";

    c.disturb(world, r);
    for (int i = 0; i < 30 && r.controller->isSettled(); ++i) r.Steps(1);
    // The push, the pin and Disturb can wake the body without a step, leaving the loop above
    // unused. This step makes sure the simulation has run awake before the joint is checked.
    r.Steps(1);
    EXPECT_FALSE(r.controller->isSettled());
    for (const auto& m : r.controller->muscles) EXPECT_FALSE(m.limb->isKinematic()) << m.limb->gameObject().name;
    EXPECT_TRUE(r.spineJoint->isActive());
  }
}

TEST(Ragdoll, ABodyFlungFarFromItsPoseFallsInsteadOfBeingReeledBack) {
  World world;
  Ragdoll r(world, 0.05f, 0);
  r.floorCollider->gameObject().SetActive(false);  // nothing below: it falls for good
  // Free fall under Earth gravity would reach about 98 m/s in this time, so the limit of -50
  // leaves room for drag and a weak pin, but not for a pull that grows with the distance from the
  // pose.
  r.Steps(500);                                    // 10 s
  EXPECT_LT(r.pelvis->velocity().y, -50) << "still falling freely, not pulled back up";
  EXPECT_FALSE(r.controller->isSettled()) << "a falling body does not settle";
}

}  // namespace
