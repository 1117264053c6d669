// The big boss: its timed legs and the frame a leg completes, waits and attacks at stops,
// the stops' triggers, pausing and resuming, hits that take lives and turn its face, a death
// that shuts the listed triggers once and turns it dead, and set-ups missing a piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "common/ProjectSettings.h"
#include "enemies/EnemyBigBoss.h"
#include "enemies/EnemyBigBossWaypoint.h"
#include "enemies/EnemyFace.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game_testing::RecordingTrigger;
using game_testing::ExpectNear;

/// Animator triggers of the boss, by the name each EnemyBigBossAnimation sets.
constexpr const char* kTriggers[] = {"Walk",  "Idle",     "AttackHorizontal", "AttackVertical", "AttackVerticalSlow",
                                     "Punch", "Uppercut", "Lazer",            "Die"};

// One stop of a route. reachTime is the length in seconds of the leg that ends here, so the first
// stop's value plays no part in these tests: the boss starts there. By default a stop has no wait
// and no animation.
struct Stop {
  Vector3 position;
  float reachTime = 1;
  float finishWaitTime = 0;
  EnemyBigBossAnimation finishAnimation = EnemyBigBossAnimation::None;
  float yaw = 0;
};

/// Parts a test may leave out of the boss.
struct Parts {
  bool model = true, face = true, route = true;
  bool stray = false;  // a child without a stop after the first stop
};

// Make builds a route and a boss from a list of stops, Steps advances the world by exact eighths
// of a second, and the tests then read the boss's state, the animator triggers it set and the
// calls its waypoint triggers logged. stops_, calls_ and warnings_ pile up over a whole test, so
// tests that build several bosses clear them in between.
class BossTest : public game_testing::GameTest {
 protected:
  // Frames of 1/8 s make every leg and wait below a whole number of exact steps.
  static constexpr double kStep = 0.125;

  void SetUp() override {
    GameTest::SetUp();
    engine::Log::SetStderr(false);
    // The sink captures the fixture, so TearDown has to remove it before the fixture is gone.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) warnings_.emplace_back(line);
    });
    controller_ = game_testing::TriggerOnlyController("enemy/TestBoss", kTriggers);
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    engine::Log::SetStderr(true);
    GameTest::TearDown();
  }

  /// A live boss on a route of the given stops (each with a "Model" marker), a face with
  /// twelve expressions and an animated "Model".
  EnemyBigBoss& Make(const std::vector<Stop>& stops, Parts parts = {}) {
    // Route and boss are built dormant and made live only when complete, the route first, so that
    // the boss finds all its stops, its model and its faces when it starts.
    GameObject* route = world().CreateDormantObject("Route");
    for (size_t i = 0; i < stops.size(); ++i) {
      GameObject* o = world().CreateDormantObject("Stop" + std::to_string(i), &route->transform());
      o->transform().SetPositionAndRotation(stops[i].position, Quaternion::Euler(0, stops[i].yaw, 0));
      world().CreateDormantObject("Model", &o->transform());
      auto* stop = o->AddComponent<EnemyBigBossWaypoint>();
      stop->reachTime = stops[i].reachTime;
      stop->finishWaitTime = stops[i].finishWaitTime;
      stop->finishAnimation = stops[i].finishAnimation;
      stops_.push_back(stop);
      // Placed between the first and second stop, so that skipping it must close a gap in the
      // middle of the route.
      if (i == 0 && parts.stray) world().CreateDormantObject("Stray", &route->transform());
    }
    world().MakeLive(*route);
    GameObject* root = world().CreateDormantObject("Boss");
    // Far from the stops, so that a boss set on its first stop can be told from one that never
    // found a route.
    root->transform().SetPosition({100, 0, 100});
    boss_ = root->AddComponent<EnemyBigBoss>();
    if (parts.route) boss_->waypointsParent = &route->transform();
    if (parts.model) {
      GameObject* model = world().CreateDormantObject("Model", &root->transform());
      animator_ = model->AddComponent<engine::Animator>();
      animator_.get()->controller = controller_;
    }
    if (parts.face) {
      GameObject* head = world().CreateDormantObject("Head", &root->transform());
      GameObject* faces = world().CreateDormantObject("Faces", &head->transform());
      // One child for each face type but Random, in the order of the enumeration. The tests
      // compare the index of the shown face with the enum value, so this order matters.
      for (const auto& entry : EnumValueNames(EnemyFaceType{}))
        if (entry.value != EnemyFaceType::Random) world().CreateDormantObject(std::string(entry.name), &faces->transform());
      boss_->face = head->AddComponent<EnemyFace>();
    }
    world().MakeLive(*root);
    return *boss_;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world().Step(kStep);
  }
  /// The triggers set since the last call, in kTriggers order; each is reset once read.
  std::vector<std::string> TakeTriggers() {
    std::vector<std::string> set;
    engine::Animator* a = animator_.get();
    if (!a) return set;
    // Reading resets what it finds, so each call reports only what is new. Tests also call it just
    // to drop triggers they do not care about.
    for (const char* name : kTriggers)
      if (a->GetBool(name)) {
        set.emplace_back(name);
        a->ResetTrigger(name);
      }
    return set;
  }
  /// The index of the one face shown, or -1 when none or several are.
  int ShownFace() const {
    int shown = -1;
    const auto& faces = boss_->face->faces;
    // -2 marks several shown faces and stays put: a third one finds shown different from -1 and
    // cannot turn it back into a valid index. Both negative values leave as -1.
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown < 0 ? -1 : shown;
  }
  RecordingTrigger* Trigger(const std::string& name) {
    auto* t = world().CreateObject(name)->AddComponent<RecordingTrigger>();
    // All triggers of a test write into the one list, so it also shows their order among each
    // other.
    t->log = &calls_;
    return t;
  }
  int Warnings(std::string_view text) const {
    return static_cast<int>(std::count_if(warnings_.begin(), warnings_.end(),
                                          [&](const std::string& l) { return l.find(text) != l.npos; }));
  }

  std::shared_ptr<engine::AnimatorController> controller_;
  std::vector<std::string> warnings_, calls_;
  int sink_ = 0;
  EnemyBigBoss* boss_ = nullptr;
  std::vector<EnemyBigBossWaypoint*> stops_;
  // A Ref, since the animator goes with its boss when a test destroys it, and a boss built without
  // a model has none.
  engine::Ref<engine::Animator> animator_;
};

TEST_F(BossTest, ABossNeverActivatedStandsAtItsFirstStopAndPlaysNothing) {
  EnemyBigBoss& boss = Make({{{1, 0, 2}, 1, 0, EnemyBigBossAnimation::None, 90}, {{10, 0, 2}}});
  // 5 s, far more than the 1 s the next leg would take, so a boss that walked unasked would have
  // been seen.
  Steps(40);
  ExpectNear(boss.transform().position(), {1, 0, 2});
  EXPECT_LT(Quaternion::Angle(boss.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(boss.state, EnemyBigBossState::Pause);
  EXPECT_TRUE(TakeTriggers().empty());
  EXPECT_FALSE(stops_[0]->model->activeSelf()) << "a stop hides its marker";
}

TEST_F(BossTest, ALegTakesItsReachTimeAndCompletesInTheFirstFrameBeyondIt) {
  EnemyBigBoss& boss = Make({{{0, 0, 0}}, {{8, 0, 0}, 2, 0, EnemyBigBossAnimation::None, 90}, {{8, 0, 8}}});
  stops_[1]->activateTriggers.emplace_back(Trigger("Arrived"));
  Steps(1);
  boss.Activate();
  EXPECT_EQ(TakeTriggers(), std::vector<std::string>{"Walk"});
  // 8 steps make 1 s, half of the 2 s leg: x is halfway to 8 and the yaw halfway to 90.
  Steps(8);  // 1 s of 2
  ExpectNear(boss.transform().position(), {4, 0, 0});
  EXPECT_NEAR(Quaternion::Angle(boss.transform().rotation(), Quaternion::identity()), 45, 0.5f);
  // 16 steps make progress exactly 1. A leg completes only beyond 1, so the boss stands at the
  // stop while the number and the stop's triggers still lag a frame.
  Steps(8);  // progress exactly 1: at the stop, the leg not yet complete
  ExpectNear(boss.transform().position(), {8, 0, 0});
  EXPECT_EQ(boss.waypointNumber, 0);
  EXPECT_FLOAT_EQ(boss.waypointProgress, 1);
  EXPECT_TRUE(calls_.empty());
  Steps(1);  // beyond 1: complete, and no overshoot
  ExpectNear(boss.transform().position(), {8, 0, 0});
  EXPECT_EQ(boss.waypointNumber, 1);
  // The 17th step takes progress 0.0625 past 1. That excess is dropped, and the next leg starts
  // from zero.
  EXPECT_EQ(boss.waypointProgress, 0);
  EXPECT_EQ(calls_, std::vector<std::string>{"Arrived.Activate"});
  EXPECT_EQ(boss.state, EnemyBigBossState::Walk);
}

TEST_F(BossTest, AStopsWaitAndAnimationComeInTheArrivalFrameAndTheWalkResumesAfterTheWait) {
  struct Case {
    const char* name;
    float wait;
    EnemyBigBossAnimation animation;
    // A wait sets Idle in the same frame as the stop's own animation, so both are expected
    // together.
    std::vector<std::string> arrivalTriggers;  // in kTriggers order
    EnemyBigBossState afterArrival;
  };
  const Case cases[] = {
      {"wait and punch", 1, EnemyBigBossAnimation::Punch, {"Idle", "Punch"}, EnemyBigBossState::Wait},
      {"wait only", 0.5f, EnemyBigBossAnimation::None, {"Idle"}, EnemyBigBossState::Wait},
      {"slam walking on", 0, EnemyBigBossAnimation::AttackVertical, {"AttackVertical"}, EnemyBigBossState::Walk},
      {"threat plays nothing", 0, EnemyBigBossAnimation::Threat, {}, EnemyBigBossState::Walk},
      {"a negative wait walks on", -1, EnemyBigBossAnimation::Lazer, {"Lazer"}, EnemyBigBossState::Walk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Make appends to stops_, so without this stops_[1] would still be the previous case's stop.
    stops_.clear();
    calls_.clear();
    EnemyBigBoss& boss = Make({{{0, 0, 0}}, {{1, 0, 0}, 0.5f, c.wait, c.animation}, {{2, 0, 0}, 0.5f}});
    stops_[1]->activateTriggers.emplace_back(Trigger("Slam"));
    boss.Activate();
    // The leg lasts 0.5 s, which is 4 steps; the fifth is the arrival frame.
    Steps(4);  // progress 1
    // Drops the Walk set by Activate, so the next read holds only what the arrival set.
    TakeTriggers();
    Steps(1);
    EXPECT_EQ(TakeTriggers(), c.arrivalTriggers);
    EXPECT_EQ(boss.state, c.afterArrival);
    EXPECT_EQ(calls_, std::vector<std::string>{"Slam.Activate"});
    if (c.wait > 0) {
      // A wait of 1 s is 8 steps. The arrival frame is the first, 6 more make 7 and the boss still
      // waits, and the single step after them is the eighth that ends it. For 0.5 s it is 1 + 2 +
      // 1.
      const int waitSteps = static_cast<int>(c.wait / kStep);
      // The arrival frame already counts towards the wait.
      Steps(waitSteps - 2);
      EXPECT_EQ(boss.state, EnemyBigBossState::Wait);
      ExpectNear(boss.transform().position(), {1, 0, 0});
      Steps(1);  // stateTime reaches the wait
      EXPECT_EQ(boss.state, EnemyBigBossState::Walk);
      EXPECT_EQ(TakeTriggers(), std::vector<std::string>{"Walk"});
    }
    // The last leg again takes 4 steps to progress 1 and a fifth to complete, whether or not there
    // was a wait before it.
    Steps(5);
    ExpectNear(boss.transform().position(), {2, 0, 0});
    EXPECT_EQ(boss.waypointNumber, 2);
    Steps(8);
    EXPECT_EQ(boss.waypointNumber, 2) << "the last stop ends the route";
    // The boss is destroyed and a frame run, so that the next case does not share the world with
    // it.
    engine::Destroy(&boss.gameObject());
    Steps(1);
  }
}

TEST_F(BossTest, AStopActivatesItsTriggersInOrderThenDeactivatesItsOthers) {
  EnemyBigBoss& boss = Make({{{0, 0, 0}}, {{1, 0, 0}, 0.25f}});
  stops_[1]->activateTriggers = {Trigger("A"), Trigger("B")};
  // The empty reference stands for an unset list entry, which must be passed over without a call.
  stops_[1]->deactivateTriggers = {Trigger("C"), engine::Ref<WaypointTrigger>()};
  boss.Activate();
  // Two steps cover the 0.25 s leg and the third completes it.
  Steps(3);
  EXPECT_EQ(calls_, (std::vector<std::string>{"A.Activate", "B.Activate", "C.Deactivate"}));
}

TEST_F(BossTest, PauseHaltsTheBossMidLegAndWalkGoesOnFromThere) {
  EnemyBigBoss& boss = Make({{{0, 0, 0}}, {{8, 0, 0}, 2}});
  boss.Activate();
  // 0.5 s of the 2 s leg, a quarter of the way to x = 8.
  Steps(4);
  TakeTriggers();
  boss.Deactivate();
  EXPECT_EQ(boss.state, EnemyBigBossState::Pause);
  EXPECT_EQ(TakeTriggers(), std::vector<std::string>{"Idle"}) << "Idle clears a pending Walk";
  // A pause of 2.5 s, longer than the whole leg, must not add to its progress.
  Steps(20);
  ExpectNear(boss.transform().position(), {2, 0, 0});
  boss.Wait(0.25f);  // Wait from a pause: walks on when it is over
  Steps(2);
  EXPECT_EQ(boss.state, EnemyBigBossState::Walk);
  // Another 0.5 s of walking takes the leg from a quarter to a half, so x is 4 and not a fresh
  // start from 0.
  Steps(4);
  ExpectNear(boss.transform().position(), {4, 0, 0});
}

TEST_F(BossTest, HitsTakeOneLifeEachAndTheFaceTurnsAngrierAtFifteenAndTen) {
  EnemyBigBoss& boss = Make({{{0, 0, 0}}});
  boss.face->SetFace(EnemyFaceType::Grin);
  struct Step {
    int hits;  // total so far
    EnemyFaceType face;
    EnemyBigBossState state;
  };
  // The boss starts with 20 lives, so 5 hits leave 15 and 10 leave 10, where the face changes. The
  // rows at 4, 9 and 19 hits check that nothing turns one hit early.
  const Step steps[] = {{4, EnemyFaceType::Grin, EnemyBigBossState::Pause},
                        {5, EnemyFaceType::Irritation, EnemyBigBossState::Pause},
                        {9, EnemyFaceType::Irritation, EnemyBigBossState::Pause},
                        {10, EnemyFaceType::IrritationFingal, EnemyBigBossState::Pause},
                        {19, EnemyFaceType::IrritationFingal, EnemyBigBossState::Pause},
                        {20, EnemyFaceType::Death2, EnemyBigBossState::Die}};
  int hits = 0;
  for (const Step& s : steps) {
    // Rows give running totals, so the row for 9 adds four hits to the five already landed.
    while (hits < s.hits) {
      boss.GetHit();
      ++hits;
    }
    SCOPED_TRACE(hits);
    EXPECT_FLOAT_EQ(boss.life, 20.0f - static_cast<float>(hits));
    EXPECT_EQ(ShownFace(), static_cast<int>(s.face));
    EXPECT_EQ(boss.state, s.state);
  }
  // Nothing has read the triggers until now, so this covers all 20 hits: none but the last set
  // one.
  EXPECT_EQ(TakeTriggers(), std::vector<std::string>{"Die"});
}

TEST_F(BossTest, DeathShutsTheListedTriggersOnceAndLaterHitsOnlyReshowTheDeadFace) {
  GameObject* settings = world().CreateDormantObject("Settings");
  auto* ps = settings->AddComponent<ProjectSettings>();
  auto dead = std::make_shared<engine::Material>(engine::ShaderKind{}, "Dead");
  auto skin = std::make_shared<engine::Material>(engine::ShaderKind{}, "Skin");
  ps->materialEnemyDead = dead;
  // Made live before the boss is hit, so the dead material is there when death applies it.
  world().MakeLive(*settings);
  // A 10 s leg keeps the boss in mid-walk when it dies, which lets the later position check show
  // that death stops it.
  EnemyBigBoss& boss = Make({{{0, 0, 0}}, {{5, 0, 0}, 10}});
  boss.life = 2;
  boss.deactivateOnDeath = {Trigger("Tower"), Trigger("Shaker")};
  // Gives each renderer two material slots, so that a death that swaps only the first is noticed.
  // A null tag leaves the object untagged.
  auto renderer = [&](const char* name, engine::Transform* parent, const char* tag) {
    GameObject* o = world().CreateObject(name, parent);
    if (tag) o->SetTag(tag);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMaterial(0, skin);
    r->SetMaterial(1, skin);
    return r;
  };
  engine::MeshRenderer* body = renderer("Body", boss.model.get(), nullptr);
  engine::MeshRenderer* hair = renderer("Hair", boss.model.get(), "EnemyHair");
  // This renderer hangs under a face and has the "EnemyFace" tag; unlike the body and the hair it
  // must keep its skin.
  engine::MeshRenderer* grin = renderer("Mouth", &boss.face->faces[6]->transform(), "EnemyFace");
  boss.Activate();
  Steps(2);
  boss.GetHit();
  EXPECT_TRUE(calls_.empty());
  boss.GetHit();
  EXPECT_EQ(calls_, (std::vector<std::string>{"Tower.Deactivate", "Shaker.Deactivate"}));
  EXPECT_EQ(boss.state, EnemyBigBossState::Die);
  for (int slot : {0, 1}) {
    EXPECT_EQ(body->sharedMaterial(slot), dead);
    EXPECT_EQ(hair->sharedMaterial(slot), dead) << "hair is not set apart";
    EXPECT_EQ(grin->sharedMaterial(slot), skin);
  }
  const Vector3 where = boss.transform().position();
  Steps(10);
  ExpectNear(boss.transform().position(), where);
  // Swaps the dead face for another, so that the next hit visibly has to bring it back.
  boss.face->SetFace(EnemyFaceType::Grin);
  // Drops the Die of the real death, so that a second one would stand out below.
  TakeTriggers();
  boss.GetHit();
  // Lives go on falling after death, from 0 to -1, while the trigger calls stay at the two made by
  // the death itself.
  EXPECT_FLOAT_EQ(boss.life, -1);
  EXPECT_EQ(ShownFace(), static_cast<int>(EnemyFaceType::Death2));
  EXPECT_EQ(calls_.size(), 2u);
  EXPECT_TRUE(TakeTriggers().empty()) << "no second Die";
}

TEST_F(BossTest, ASetUpMissingAPieceLogsOneLineAndTheRestStillWorks) {
  struct Case {
    const char* name;
    Parts parts;
    bool stops;
    const char* line;
  };
  // Each row lacks one piece. The flags in Parts come in the order model, face, route; the last
  // row has every part but a route without stops.
  const Case cases[] = {
      {"no model", {false, true, true}, true, "EnemyBigBoss \"Boss\" has no \"Model\" child"},
      {"no face", {true, false, true}, true, "EnemyBigBoss \"Boss\" has no face"},
      {"no route", {true, true, false}, true, "EnemyBigBoss \"Boss\" has no waypointsParent"},
      {"no stops", {}, false, "EnemyBigBoss \"Boss\" has no stops"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings_.clear();
    stops_.clear();
    // The row without a model does not set animator_, so it would otherwise keep the previous
    // case's.
    animator_ = nullptr;
    EnemyBigBoss& boss = c.stops ? Make({{{0, 0, 0}}, {{1, 0, 0}, 0.25f}}, c.parts) : Make({}, c.parts);
    // One warning in total, and the next check shows that it is the expected one: a lacking piece
    // must not set off further complaints.
    EXPECT_EQ(warnings_.size(), 1u) << (warnings_.empty() ? "" : warnings_.front());
    EXPECT_EQ(Warnings(c.line), 1);
    boss.Activate();
    Steps(5);
    // Only a route with stops moves the boss, to (1,0,0) once its 0.25 s leg is over. Otherwise it
    // stays where Make put it.
    const bool walks = c.parts.route && c.stops;
    ExpectNear(boss.transform().position(), walks ? Vector3{1, 0, 0} : Vector3{100, 0, 100});
    // As many hits as the boss has lives, so face changes and death also run without the piece,
    // and must add no warning.
    for (int i = 0; i < 20; ++i) boss.GetHit();
    EXPECT_EQ(boss.state, EnemyBigBossState::Die);
    EXPECT_EQ(warnings_.size(), 1u) << "nothing more to say in play";
    engine::Destroy(&boss.gameObject());
    Steps(1);
  }
}

TEST_F(BossTest, AChildOfTheRouteWithoutAStopIsSkippedWithALine) {
  Parts parts;
  parts.stray = true;
  EnemyBigBoss& boss = Make({{{0, 0, 0}}, {{4, 0, 0}, 0.25f}}, parts);
  EXPECT_EQ(Warnings("EnemyBigBoss \"Boss\": stop \"Stray\" has no EnemyBigBossWaypoint; the route skips it"), 1);
  boss.Activate();
  Steps(3);
  ExpectNear(boss.transform().position(), {4, 0, 0});
  // The stray child takes up no number: the second real stop is 1, although it is the third child
  // of the route.
  EXPECT_EQ(boss.waypointNumber, 1);
}

}  // namespace
