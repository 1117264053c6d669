// Traps coming alive: counted hits, paint blasts, one-shot traps, colours and triggers once
// against the trap's own triggers every time, nested traps, and the contact components.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "common/TagManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "traps/TrapContacts.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"

namespace {

using namespace game;
using engine::GameObject;
using game_testing::RecordingTrigger;

// A test sends hits through a part or straight to the activator, steps a frame and counts lines in
// log_. Each trap from MakeTrap has the same object names and writes to the same log, so a test
// that tells its traps apart by log lines has to clear it between them.
class TrapTest : public game_testing::GameTest {
 protected:
  /// A trap root "Trap" with its own trigger and two parts, "PartA" (with a trigger) and
  /// "PartB" below a plain object.
  TrapsActivator& MakeTrap(int hitsToActivate, bool onlyOne = false) {
    GameObject* root = world().CreateDormantObject("Trap");
    auto* trap = root->AddComponent<TrapsActivator>();
    trap->hitsToActivate = hitsToActivate;
    trap->onlyOneActivation = onlyOne;
    root->AddComponent<RecordingTrigger>()->log = &log_;
    GameObject* a = world().CreateDormantObject("PartA", &root->transform());
    // partA_ and partB_ point into the trap made last; an earlier trap's parts can no longer be
    // reached through them.
    partA_ = a->AddComponent<TrapPart>();
    a->AddComponent<RecordingTrigger>()->log = &log_;
    GameObject* plain = world().CreateDormantObject("Plain", &root->transform());
    partB_ = world().CreateDormantObject("PartB", &plain->transform())->AddComponent<TrapPart>();
    // The whole tree goes live in one step because the activator looks for its parts at that
    // moment and would miss any added later.
    world().MakeLive(*root);
    return *trap;
  }
  // Counts lines equal to the whole text, not lines that contain it.
  int Count(const std::string& line) const { return static_cast<int>(std::count(log_.begin(), log_.end(), line)); }

  std::vector<std::string> log_;
  TrapPart* partA_ = nullptr;
  TrapPart* partB_ = nullptr;
};

TEST_F(TrapTest, CountedHitsActivateAndStartCountingAgain) {
  struct Case {
    int hitsToActivate;
    bool onlyOne;
    int hits;             // single hits in a row
    int activations;      // of the trap's own trigger
  };
  // With a threshold of 3, six hits give two activations, at the third and the sixth, because the
  // count restarts in between. A threshold of 0 wakes on the first hit.
  const Case cases[] = {{3, false, 2, 0}, {3, false, 3, 1}, {3, false, 6, 2}, {3, true, 6, 1}, {0, false, 1, 1},
                        {1, false, 1, 1}};
  for (const Case& c : cases) {
    log_.clear();
    TrapsActivator& trap = MakeTrap(c.hitsToActivate, c.onlyOne);
    // PartB lies below a plain object and has no trigger of its own, so this also shows that
    // deeper parts are found and that a hit on one part fires another part's trigger.
    for (int i = 0; i < c.hits; ++i) partB_->GetHit();
    Frames(1);
    EXPECT_EQ(Count("Trap.Activate"), c.activations) << c.hitsToActivate << " " << c.hits;
    EXPECT_EQ(Count("PartA.Activate"), c.activations > 0 ? 1 : 0);  // colours and part triggers once
    if (c.onlyOne && c.hits == 6) {
      // The first three hits wake the trap and reset the count to 0; the next three bring it back
      // to 3, where it stays.
      EXPECT_EQ(trap.hits, 3);  // a spent trap stops resetting the count
    }
    engine::Destroy(&trap.gameObject());
    Frames(1);
  }
}

TEST_F(TrapTest, TheLevelCountsEachWokenTrapOnce) {
  game_testing::LevelBuilder builder(world());
  builder.AddWaypoint({0, 0, 0});
  builder.AddWaypoint({0, 0, 10});
  GameLevel& level = builder.Live();
  TrapsActivator& twice = MakeTrap(1);
  // This trap is never hit and must not appear in the level's count.
  MakeTrap(1);
  TrapsActivator& untouched = MakeTrap(5);
  twice.PlusHit();
  Frames(1);
  // The threshold of 1 is met a second time, but the level must still count the trap once.
  twice.PlusHit();
  partA_->GetHit();  // the last trap made: one of five hits
  Frames(1);
  EXPECT_EQ(level.trapsActivated(), 1);
  // A direct activation skips the hit count, which stands at one of five, and is counted by the
  // level all the same.
  untouched.Activate();
  EXPECT_EQ(level.trapsActivated(), 2);
}

TEST_F(TrapTest, ATrapWithoutPartsOrWithANegativeThresholdSaysSoAndStillWakes) {
  std::vector<std::string> lines;
  // The sink is added before the traps are built because the messages come as they go live. It
  // refers to the local lines, so it must be removed before the test returns.
  int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  GameObject* bare = world().CreateDormantObject("Bare");
  auto* partless = bare->AddComponent<TrapsActivator>();
  bare->AddComponent<RecordingTrigger>()->log = &log_;
  world().MakeLive(*bare);
  TrapsActivator& negative = MakeTrap(-3);
  engine::Log::RemoveSink(sink);
  auto said = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(said("\"Bare\" has no TrapPart below it"));
  EXPECT_TRUE(said("\"Trap\" has hitsToActivate -3: the first hit wakes it"));
  partless->Activate();
  partB_->GetHit();
  Frames(1);
  EXPECT_EQ(Count("Bare.Activate"), 1);
  EXPECT_EQ(Count("Trap.Activate"), 1);
  // Waking on the first hit also resets the count.
  EXPECT_EQ(negative.hits, 0);
}

TEST_F(TrapTest, APaintBlastActivatesTrapsUpToTwiceItsWorthAndLeavesTheCount) {
  // A blast of 100 counts as 200, which meets 200 but not 201. The single hit before it is not
  // added: 1 + 200 would meet 201 and wake the second trap.
  for (auto [needed, activates] : {std::pair{200, true}, {201, false}}) {
    log_.clear();
    TrapsActivator& trap = MakeTrap(needed);
    partA_->GetHit();
    partA_->GetHit(100);
    Frames(1);
    EXPECT_EQ(Count("Trap.Activate"), activates ? 1 : 0) << needed;
    EXPECT_EQ(trap.hits, activates ? 0 : 1) << needed;  // reset by the activation only
    engine::Destroy(&trap.gameObject());
    Frames(1);
  }
}

TEST_F(TrapTest, EffectsWaitForTheActivationTime) {
  TrapsActivator& trap = MakeTrap(1);
  trap.activationTime = 2;
  partA_->GetHit();
  // Two seconds are 120 frames, checked at 110 and at 125.
  Frames(110);
  EXPECT_EQ(Count("Trap.Activate"), 0);
  Frames(15);
  EXPECT_EQ(Count("Trap.Activate"), 1);
}

TEST_F(TrapTest, ANestedTrapKeepsItsOwnPartsAndTheRootsOwnPartComesFirst) {
  GameObject* root = world().CreateDormantObject("Outer");
  auto* outer = root->AddComponent<TrapsActivator>();
  auto* own = root->AddComponent<TrapPart>();
  GameObject* nestedRoot = world().CreateDormantObject("Inner", &root->transform());
  auto* inner = nestedRoot->AddComponent<TrapsActivator>();
  // This part lies below both traps. It must belong to the nearer one alone, so Outer ends up with
  // two parts and not three.
  auto* innerPart = world().CreateDormantObject("InnerPart", &nestedRoot->transform())->AddComponent<TrapPart>();
  auto* outerPart = world().CreateDormantObject("OuterPart", &root->transform())->AddComponent<TrapPart>();
  world().MakeLive(*root);
  ASSERT_EQ(outer->trapParts.size(), 2u);
  // The root's own part comes first, followed by the one found below it.
  EXPECT_EQ(outer->trapParts[0].get(), own);
  EXPECT_EQ(outer->trapParts[1].get(), outerPart);
  ASSERT_EQ(inner->trapParts.size(), 1u);
  EXPECT_EQ(innerPart->trapActivator.get(), inner);
}

TEST_F(TrapTest, TrapKillAndTrapHitStrikeOnlyEnemyBodyParts) {
  auto makeEnemy = [&](const char* name, const char* tag) {
    GameObject* o = world().CreateDormantObject(name);
    o->SetTag(tag);
    auto* enemy = o->AddComponent<Enemy>();
    o->AddComponent<EnemyBodyPart>();
    world().MakeLive(*o);
    return enemy;
  };
  Enemy* killed = makeEnemy("Killed", "Enemy");
  Enemy* struck = makeEnemy("Struck", "Enemy");
  // This enemy has a body part like the others, so the missing tag is the one thing that protects
  // it.
  Enemy* untagged = makeEnemy("Untagged", "Untagged");
  Frames(1);  // the enemies collect their parts
  auto* kill = world().CreateObject("Blade")->AddComponent<TrapKill>();
  auto* hit = world().CreateObject("Hammer")->AddComponent<TrapHit>();
  hit->SetParams(1.0f, {0, 0, 1}, 3);
  // Handlers are called directly with a collider added to the enemy's own object, so no physical
  // contact has to be staged.
  auto collider = [](Enemy* e) -> engine::Collider& { return *e->gameObject().AddComponent<engine::SphereCollider>(); };
  kill->OnTriggerEnter(collider(killed));
  kill->OnTriggerEnter(collider(untagged));
  hit->OnTriggerEnter(collider(struck));
  EXPECT_EQ(killed->state, EnemyState::Die);
  EXPECT_NE(untagged->state, EnemyState::Die);
  EXPECT_EQ(struck->state, EnemyState::Fall);  // knocked down, dead a second later
  // The delay given to SetParams is 1 s, or 60 frames, so 65 are enough for the fallen enemy to
  // die.
  Frames(65);
  EXPECT_EQ(struck->state, EnemyState::Die);
}

}  // namespace
