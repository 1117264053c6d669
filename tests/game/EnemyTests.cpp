// The enemy's state machine in a small level: refusals, distance bands, the attack, hits,
// health and death, screams, faces, body models, the animator and the body parts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "audio/AudioManager.h"
#include "common/ProjectSettings.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyFace.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Vector3;

// The order must follow the EnemyState values: the animator test casts an index from 0 to 8 to a
// state and expects the parameter at that same index to be the one switched on. SetUp also makes
// one bool parameter and one empty state for each name.
constexpr const char* kParameters[] = {"Idle", "Walk", "Run", "MeleeAttack", "Fall", "StandUp", "GetHit", "Threat", "Die"};

// SetUp prepares a log sink and a shared animator controller, and MakeEnemy builds the level and
// one enemy in the current world. Table tests replace world_ for each case, which leaves the part
// and level pointers stale until MakeEnemy sets them again. The death counter and the log carry
// over between cases unless a test resets them.
class EnemyTest : public game_testing::GameTest {
 protected:
  // The base SetUp runs first. The sink and the controller belong to the fixture, not to a world,
  // so they last through tests that swap the world between cases.
  void SetUp() override {
    GameTest::SetUp();
    // The sink takes lines of every level and holds a pointer to this fixture, so TearDown has to
    // remove it before the fixture is destroyed.
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { log_.emplace_back(line); });
    controller_ = std::make_shared<engine::AnimatorController>();
    controller_->name = "enemy/Test";
    controller_->layers.emplace_back();
    for (const char* p : kParameters) {
      engine::AnimatorParameter parameter;
      parameter.name = p;
      controller_->parameters.push_back(parameter);
      engine::AnimatorState state;  // empty: poses nothing
      state.name = p;
      controller_->layers[0].states.push_back(state);
    }
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    GameTest::TearDown();
  }

  /// An enemy `offset` away from the player (who stands at the origin), with a model that
  /// animates, three body models, a head with every face piece and two body parts. The
  /// level has run its first frame.
  Enemy& MakeEnemy(Vector3 offset, const std::function<void(Enemy&)>& tweak = {}) {
    // Everything below is built dormant, so that references, part types and tweaks are in place
    // before the level goes live and the components read them.
    game_testing::MakePrefabs(world());
    game_testing::LevelBuilder level(world());
    level.AddWaypoint({0, 0, 0});
    level.AddWaypoint({0, 0, -50});
    GameObject* o = world().CreateDormantObject("Enemy", level.Group("Enemies"));
    o->transform().SetPosition(offset);
    auto* enemy = o->AddComponent<Enemy>();
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetFreezeRotation(true);
    body->SetUseGravity(false);  // there is no ground to stand on
    GameObject* model = world().CreateDormantObject("Model", &o->transform());
    enemy->animator = model->AddComponent<engine::Animator>();
    enemy->animator->controller = controller_;
    for (int i = 0; i < 3; ++i)
      enemy->enemyBodyModels.emplace_back(world().CreateDormantObject("Body" + std::to_string(i), &model->transform()));
    GameObject* head = world().CreateDormantObject("Head", &model->transform());
    enemy->enemyFace = head->AddComponent<EnemyFace>();
    // The first entry spells out the pair type so that the other two can be plain braces. The
    // children get names such as Faces0 to Faces11, and their creation order gives the index that
    // ShownFace compares with EnemyFaceType.
    for (auto [group, n] : {std::pair{"Faces", 12}, {"Haircuts", 5}, {"Beards", 3}}) {
      GameObject* g = world().CreateDormantObject(group, &head->transform());
      for (int i = 0; i < n; ++i) world().CreateDormantObject(group + std::to_string(i), &g->transform());
    }
    // The head gets no collider while the pelvis gets one. The body part test relies on this
    // difference: a part reaches the root's body through its collider. The head is also created
    // before the pelvis, which fixes the order of the enemy's part list.
    headPart = head->AddComponent<EnemyBodyPart>();
    headPart->bodyPartType = EnemyBodyPartType::Head;
    GameObject* hip = world().CreateDormantObject("Pelvis", &model->transform());
    hip->AddComponent<engine::SphereCollider>();
    pelvisPart = hip->AddComponent<EnemyBodyPart>();
    pelvisPart->bodyPartType = EnemyBodyPartType::Pelvis;
    // The tweak runs while the enemy is still dormant, so it can change what is read on going
    // live, such as BodyType or the list of body models.
    if (tweak) tweak(*enemy);
    gameLevel = &level.Live();
    // The listener is added after going live but before the first frame, so a death in that frame
    // is already counted.
    enemy->OnDeath.AddListener([this](EnemyBase*) { ++deaths; });
    // This frame counts towards the timings in the tests: an enemy placed in attack range has been
    // attacking for one frame when MakeEnemy returns.
    Frames(1);
    return *enemy;
  }
  // The first active face stores its index, and a second one turns the result into -2, which
  // stays. Since -2 matches no face type, a comparison also fails when two faces show at once.
  static int ShownFace(const Enemy& e) {
    int shown = -1;
    for (size_t i = 0; i < e.enemyFace->faces.size(); ++i)
      if (e.enemyFace->faces[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;  // -1 none, -2 several
  }
  // The whole line must match, not a part of it.
  bool Logged(std::string_view line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  // A hit may lead to either of these two states, so tests accept both instead of relying on which
  // one was drawn.
  static bool Flinching(const Enemy& e) { return e.state == EnemyState::GetHit || e.state == EnemyState::Threat; }

  std::shared_ptr<engine::AnimatorController> controller_;
  GameLevel* gameLevel = nullptr;
  EnemyBodyPart* headPart = nullptr;
  EnemyBodyPart* pelvisPart = nullptr;
  // Counts OnDeath calls of the enemies from MakeEnemy, which does not set it back to zero.
  int deaths = 0;
  int sink_ = 0;
  std::vector<std::string> log_;
};

constexpr Vector3 kFar{0, 0, 100};  // beyond every band: the enemy idles

TEST_F(EnemyTest, SetStateRefusesFromDeathToItselfAndBetweenFlinchAndThreat) {
  struct Case {
    EnemyState from, to;
    bool accepted;
  };
  using S = EnemyState;
  // Fall is the one state here that accepts itself, so a new knock-down restarts the fall. Die
  // accepts nothing, not even Die.
  const Case cases[] = {
      {S::Die, S::Idle, false},     {S::Die, S::Die, false},       {S::Die, S::Fall, false},
      {S::Idle, S::Idle, false},    {S::Walk, S::Walk, false},     {S::Threat, S::Threat, false},
      {S::GetHit, S::Threat, false}, {S::Threat, S::GetHit, false}, {S::Fall, S::Fall, true},
      {S::GetHit, S::Idle, true},   {S::Attack, S::GetHit, true},  {S::StandUp, S::Threat, true},
      {S::Walk, S::Die, true},
  };
  Enemy& enemy = MakeEnemy(kFar);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to));
    // The starting state is written directly, because SetState would refuse some of these starts,
    // for instance anything after Die. The time of 1 is a marker: an accepted change resets it to
    // 0 and a refused one leaves it alone. No frame runs in between, so nothing else can alter it.
    enemy.state = c.from;
    enemy.stateTime = 1;
    enemy.SetState(c.to);
    EXPECT_EQ(enemy.state, c.accepted ? c.to : c.from);
    EXPECT_EQ(enemy.stateTime, c.accepted ? 0.0f : 1.0f);
  }
}

TEST_F(EnemyTest, DistanceBandsChooseTheStateAndTheChaseSpeed) {
  struct Case {
    Vector3 offset;
    EnemyState afterOneFrame;
    float firstStep, secondStep;  // horizontal units moved in frames 1 and 2
  };
  // Speeds of 6 and 3 units per second at 60 frames per second give 0.1 and 0.05 units per frame.
  const float run = 6.0f / 60, walk = 3.0f / 60;
  const Case cases[] = {
      {{0, 0, 30}, EnemyState::Idle, 0, 0},
      {{0, 0, 15}, EnemyState::Run, run, run},
      {{0, 3, 15}, EnemyState::Run, run, run},  // above the player: still moves level
      {{5, 0, 0}, EnemyState::Walk, run, walk},  // the run corrected to a walk in frame 1
      {{0, 0, 1}, EnemyState::Attack, run, 0},   // an attacker stands still
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
    // Each case needs its own world, or the enemy and player of the case before would still be
    // there.
    world_ = std::make_unique<engine::World>(7);
    Enemy& enemy = MakeEnemy(c.offset);
    EXPECT_EQ(enemy.state, c.afterOneFrame);
    Vector3 p1 = enemy.transform().position();
    // MakeEnemy has already run frame 1, so the distance from the starting offset is the first
    // step. The check of y after it shows that the step was purely horizontal.
    EXPECT_NEAR(Vector3::Distance(p1, c.offset), c.firstStep, 1e-4f);
    EXPECT_FLOAT_EQ(p1.y, c.offset.y);
    Frames(1);
    EXPECT_NEAR(Vector3::Distance(enemy.transform().position(), p1), c.secondStep, 1e-4f);
    if (c.firstStep > 0) {  // it faces the player, without tilting
      // The player stands at the origin, so the direction is the negated offset with its height
      // dropped. For the enemy 3 units up this tells level facing from looking down at the player.
      Vector3 toPlayer = Vector3{-c.offset.x, 0, -c.offset.z}.normalized();
      Vector3 forward = enemy.transform().forward();
      EXPECT_NEAR(forward.x, toPlayer.x, 1e-4f);
      EXPECT_NEAR(forward.y, 0, 1e-4f);
      EXPECT_NEAR(forward.z, toPlayer.z, 1e-4f);
    }
  }
}

// The attack takes 2 s. With the frame from MakeEnemy, 116 frames are 1.93 s and the next ten
// bring it to 2.1 s, so the blow falls between the two checks. That leaves about 0.1 s on the
// restarted timer.
TEST_F(EnemyTest, AnAttackerKillsThePlayerAfterTheAttackTimeAndOnlyOnce) {
  Enemy& enemy = MakeEnemy({0, 0, 1});
  Player* player = gameLevel->GetPlayer();
  ASSERT_NE(player, nullptr);
  int playerDeaths = 0;
  player->OnDeath.AddListener([&] { ++playerDeaths; });
  Frames(115);  // 116 frames in Attack: under 2 s
  EXPECT_EQ(playerDeaths, 0);
  Frames(10);
  EXPECT_EQ(playerDeaths, 1);
  EXPECT_EQ(player->playerState, PlayerState::Die);
  EXPECT_EQ(enemy.state, EnemyState::Attack);
  EXPECT_LT(enemy.stateTime, 0.2f);  // the blow restarts its timer
  // Five more seconds would be enough for two further blows, yet a dead player must not report
  // another death.
  Frames(300);
  EXPECT_EQ(playerDeaths, 1);
}

TEST_F(EnemyTest, AHitAbandonsTheAttackAndTheEnemyClosesInAgain) {
  Enemy& enemy = MakeEnemy({0, 0, 1});
  Frames(60);
  // The hit comes after 61 frames, about 1 s into the attack, so the blow is still pending.
  headPart->GetHit(10, {0, 0, -1}, 0);
  EXPECT_TRUE(Flinching(enemy));
  EXPECT_FLOAT_EQ(enemy.Health, 90);
  Frames(90);  // 1.5 s: still flinching
  EXPECT_TRUE(Flinching(enemy));
  Frames(2);
  EXPECT_EQ(enemy.state, EnemyState::Attack);  // idle again, and at once in range
  // About 2.55 s have passed since the attack began. Had the hit not cancelled it, the player
  // would be dead by now; the new attack starts its 2 s from zero.
  EXPECT_EQ(gameLevel->GetPlayer()->playerState, PlayerState::Idle);
}

TEST_F(EnemyTest, TwoHalfHitsKillAtTheNextFrameAndDeathIsReportedOnce) {
  Enemy& enemy = MakeEnemy(kFar);
  headPart->GetHit(50, {1, 0, 0}, 0);
  EnemyState first = enemy.state;
  // The second hit takes its 50 health although the state change it asks for may be refused, so
  // damage does not depend on the transition.
  pelvisPart->GetHit(50, {1, 0, 0}, 0);
  EXPECT_EQ(enemy.state, first);  // GetHit and Threat never switch to each other
  EXPECT_TRUE(Flinching(enemy));
  EXPECT_FLOAT_EQ(enemy.Health, 0);
  EXPECT_EQ(deaths, 0);  // health is checked in the frame, not in the hit
  Frames(1);
  EXPECT_EQ(enemy.state, EnemyState::Die);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(gameLevel->EnemiesKilled(), 1);
  // MakeEnemy froze the rotation, so this shows that death itself releases all three axes.
  EXPECT_FALSE(enemy.rigidBody->freezeRotationX() || enemy.rigidBody->freezeRotationY() ||
               enemy.rigidBody->freezeRotationZ());
  EXPECT_EQ(ShownFace(enemy), static_cast<int>(EnemyFaceType::Death1));

  // The corpse ignores everything.
  headPart->GetHit(50, {1, 0, 0}, 0);
  // Damage far beyond the remaining health would show up as a negative value if a corpse still
  // took hits.
  pelvisPart->GetHeavyHit(1000, {1, 0, 0}, 5);
  headPart->Kill();
  headPart->Fall();
  Frames(10);
  EXPECT_FLOAT_EQ(enemy.Health, 0);
  EXPECT_EQ(enemy.state, EnemyState::Die);
  EXPECT_EQ(ShownFace(enemy), static_cast<int>(EnemyFaceType::Death1));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(gameLevel->EnemiesKilled(), 1);
}

// The limit is inclusive: -99.9 is survived and exactly -100 kills. The fixture turns gravity off
// and the enemy idles at this distance, so each frame sees the height that was just set.
TEST_F(EnemyTest, AnEnemyDiesWhenItSinksToTheBottomOfTheWorld) {
  Enemy& enemy = MakeEnemy(kFar);
  enemy.transform().SetPosition({0, -99.9f, 100});
  Frames(1);
  EXPECT_EQ(enemy.state, EnemyState::Idle);
  enemy.transform().SetPosition({0, -100, 100});
  Frames(1);
  EXPECT_EQ(enemy.state, EnemyState::Die);
  EXPECT_EQ(deaths, 1);
}

TEST_F(EnemyTest, TheCorpseTurnsDeadExceptItsFaceAndItsHairTurnsDarkGray) {
  GameObject* settings = world().CreateDormantObject("Settings");
  auto* ps = settings->AddComponent<ProjectSettings>();
  auto dead = std::make_shared<engine::Material>(engine::ShaderKind{}, "Dead");
  auto gray = std::make_shared<engine::Material>(engine::ShaderKind{}, "DarkGray");
  auto skin = std::make_shared<engine::Material>(engine::ShaderKind{}, "Skin");
  ps->materialEnemyDead = dead;
  ps->materialColorlessDarkGray = gray;
  // The settings go live before the enemy exists, with both materials already assigned.
  world().MakeLive(*settings);
  engine::MeshRenderer *body = nullptr, *hair = nullptr, *face = nullptr;
  // The renderers are added under the model inside the tweak, so they are part of the enemy before
  // it goes live. The torso has no tag and stands for ordinary body parts.
  Enemy& enemy = MakeEnemy(kFar, [&](Enemy& e) {
    auto piece = [&](const char* name, const char* tag) {
      GameObject* o = world().CreateDormantObject(name, &e.animator->transform());
      if (tag) o->SetTag(tag);
      auto* r = o->AddComponent<engine::MeshRenderer>();
      // Two slots are filled so that the test notices a swap that reaches only the first one.
      r->SetMaterial(0, skin);
      r->SetMaterial(1, skin);
      return r;
    };
    body = piece("Torso", nullptr);
    hair = piece("Hair", "EnemyHair");
    face = piece("Face", "EnemyFace");
  });
  // No frame runs after this call, so the materials must be swapped within the state change
  // itself.
  enemy.SetState(EnemyState::Die);
  for (int slot : {0, 1}) {
    EXPECT_EQ(body->sharedMaterial(slot), dead);
    EXPECT_EQ(hair->sharedMaterial(slot), gray);
    EXPECT_EQ(face->sharedMaterial(slot), skin);
  }
}

TEST_F(EnemyTest, ScreamsAreThreeSecondsApartAndUseTheSevenDeathSounds) {
  engine::AudioSystem::Of(world(), false);
  GameObject* a = world().CreateDormantObject("Audio");
  auto* audio = a->AddComponent<AudioManager>();
  for (int i = 0; i < 7; ++i)
    audio->sounds.push_back({"enemy_death_0" + std::to_string(i),
                             std::make_shared<engine::AudioClip>("scream", std::vector<float>(48000, 0.25f)), 1, 1,
                             false, {}});
  world().MakeLive(*a);
  Enemy& enemy = MakeEnemy(kFar);
  // Returns the indices of all sounds playing now, so a test can tell silence, one scream and
  // several apart.
  auto playing = [&] {
    std::vector<int> out;
    for (int i = 0; i < 7; ++i)
      if (audio->sounds[i].source->isPlaying()) out.push_back(i);
    return out;
  };
  auto stopAll = [&] {
    for (const Sound& s : audio->sounds) audio->Stop(s.name);
  };

  // Each scream draws one of the seven names anew, at a pitch from 0.8 to 1.21.
  std::set<int> heard;
  // Clearing the cooldown makes each turn eligible to scream, and a fall during a fall is
  // accepted, so no reset of the state is needed. With even draws, the chance that 200 turns miss
  // one of the seven sounds is far below one in a billion.
  for (int i = 0; i < 200; ++i) {
    enemy.screamSoundCooldown = 0;
    pelvisPart->Fall();
    std::vector<int> now = playing();
    ASSERT_EQ(now.size(), 1u);
    heard.insert(now[0]);
    float pitch = audio->sounds[now[0]].source->pitch;
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.21f);
    // Without stopping the sound, the next turn would find two playing and fail its size check.
    stopAll();
  }
  EXPECT_EQ(heard.size(), 7u);

  // The last scream was 170 frames ago, 2.83 s. Another 15 frames make it 3.08 s and the next fall
  // is heard, which also shows that the silent fall did not restart the cooldown.
  Frames(170);  // under 3 s: a fall again, and then a death, stay silent
  pelvisPart->Fall();
  EXPECT_EQ(enemy.state, EnemyState::Fall);
  EXPECT_TRUE(playing().empty());
  Frames(15);
  pelvisPart->Fall();
  EXPECT_EQ(playing().size(), 1u);
  stopAll();
  // The kill follows the last scream at once, so the cooldown silences it although the enemy does
  // die.
  headPart->Kill();
  EXPECT_EQ(enemy.state, EnemyState::Die);
  EXPECT_TRUE(playing().empty());
}

// The first hit shows the plain face and only then switches to the bruised set, so bruises appear
// from the next face change on.
TEST_F(EnemyTest, FacesFollowTheMoodAndTurnBruisedAfterTheFirstHit) {
  Enemy& enemy = MakeEnemy(kFar);
  using F = EnemyFaceType;
  EXPECT_EQ(ShownFace(enemy), static_cast<int>(F::Grin));
  headPart->GetHit(1, {}, 0);
  EXPECT_EQ(ShownFace(enemy), static_cast<int>(F::Astonishment));
  // 95 frames are 1.58 s, just past the 1.5 s of flinching.
  Frames(95);  // back to idle: the default face, now with a black eye
  EXPECT_EQ(enemy.state, EnemyState::Idle);
  EXPECT_EQ(ShownFace(enemy), static_cast<int>(F::GrinFingal));
  headPart->GetHit(1, {}, 0);
  EXPECT_EQ(ShownFace(enemy), static_cast<int>(F::AstonishmentFingal));
}

TEST_F(EnemyTest, EveryBaseFaceHasItsBruisedVersionAndTheOthersStay) {
  using F = EnemyFaceType;
  const std::pair<F, F> cases[] = {{F::Anger, F::AngerFingal},           {F::Astonishment, F::AstonishmentFingal},
                                   {F::Grin, F::GrinFingal},             {F::Irritation, F::IrritationFingal},
                                   {F::Madness, F::MadnessFingal},       {F::GrinFingal, F::GrinFingal},
                                   {F::Death2, F::Death2}};
  Enemy& enemy = MakeEnemy(kFar);
  for (auto [face, bruised] : cases) {
    SCOPED_TRACE(static_cast<int>(face));
    // Written directly so that each case starts from the same state without SetState choosing a
    // face first.
    enemy.state = EnemyState::Idle;
    enemy.FaceDefault = face;
    enemy.FaceOnHit = face;
    pelvisPart->GetHeavyHit(0, {}, 0);
    EXPECT_EQ(enemy.FaceDefault, bruised);
    EXPECT_EQ(enemy.FaceOnHit, bruised);
    EXPECT_EQ(ShownFace(enemy), static_cast<int>(face));  // the hit face shows before bruising
  }
}

// Going live turns Random into a real face. Random is missing from the expected sets, so the exact
// comparisons also prove that no enemy kept it. Sixty enemies make it very unlikely that one of at
// most three faces is never drawn.
TEST_F(EnemyTest, RandomMoodsAreResolvedOnceIntoFittingFaces) {
  using F = EnemyFaceType;
  std::set<F> defaults, onHit, onDeath;
  for (int i = 0; i < 60; ++i) {
    GameObject* o = world().CreateDormantObject("E");
    // These enemies have no model, face object or body, so going live must cope without them.
    auto* e = o->AddComponent<Enemy>();
    e->FaceDefault = e->FaceOnHit = e->FaceOnDeath = F::Random;
    world().MakeLive(*o);
    defaults.insert(e->FaceDefault);
    onHit.insert(e->FaceOnHit);
    onDeath.insert(e->FaceOnDeath);
  }
  EXPECT_EQ(defaults, (std::set<F>{F::Anger, F::Grin, F::Irritation}));
  EXPECT_EQ(onHit, (std::set<F>{F::Astonishment, F::Madness}));
  EXPECT_EQ(onDeath, (std::set<F>{F::Death1, F::Death2}));
}

TEST_F(EnemyTest, BodyTypeShowsOneModelAndAMissingOneFallsBackToTheFirst) {
  struct Case {
    EnemyBodyType type;
    int models;
    int shown;  // -1: any one
    bool complains;
  };
  const Case cases[] = {
      {EnemyBodyType::Type1, 3, 0, false}, {EnemyBodyType::Type3, 3, 2, false},
      {EnemyBodyType::Type4, 3, 0, true},  {EnemyBodyType::Random, 3, -1, false},
      {EnemyBodyType::Random, 1, 0, false}, {EnemyBodyType::Type2, 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " of " << c.models);
    world_ = std::make_unique<engine::World>(7);
    // A complaint left from an earlier case would otherwise count for this one.
    log_.clear();
    Enemy& enemy = MakeEnemy(kFar, [&](Enemy& e) {
      e.BodyType = c.type;
      // Shortens the list before the enemy chooses a model. With three models Type4 has no entry,
      // so the first is shown and the log complains; with none there is nothing to fall back on,
      // and only the complaint remains.
      e.enemyBodyModels.resize(c.models);
    });
    EXPECT_EQ(Logged("Enemy has no such body model"), c.complains);
    int active = 0, index = -1;
    // Counting the active models as well as noting the index catches a second model left visible.
    // For Random with three models only the count is checked.
    for (int i = 0; i < c.models; ++i)
      if (enemy.enemyBodyModels[i]->activeSelf()) ++active, index = i;
    EXPECT_EQ(active, c.models > 0 ? 1 : 0);
    if (c.shown >= 0) {
      EXPECT_EQ(index, c.shown);
    }
  }
}

TEST_F(EnemyTest, TheAnimatorHasExactlyTheBoolOfTheNewStateSetAndTheModelBackAtItsRoot) {
  Enemy& enemy = MakeEnemy(kFar);
  // The loop index serves both as the state value and as the index of its parameter. The same
  // enemy is used throughout, so the bool of the previous state is still on and must be switched
  // off by the next change.
  for (int s = 0; s < 9; ++s) {
    SCOPED_TRACE(kParameters[s]);
    // The start must differ from the target, because Idle to Idle would be refused and the
    // animator left untouched.
    enemy.state = s == 0 ? EnemyState::Walk : EnemyState::Idle;
    enemy.animator->transform().SetLocalPosition({1, 2, 3});
    enemy.animator->transform().SetLocalEulerAngles({0, 90, 0});
    enemy.SetState(static_cast<EnemyState>(s));
    for (int p = 0; p < 9; ++p) EXPECT_EQ(enemy.animator->GetBool(kParameters[p]), p == s) << kParameters[p];
    EXPECT_EQ(enemy.animator->transform().localPosition(), Vector3::zero());
    // A rotation of zero has w equal to 1, while the 90 degree turn set above would give about
    // 0.71.
    EXPECT_NEAR(enemy.animator->transform().localRotation().w, 1, 1e-6f);
  }
}

TEST_F(EnemyTest, BodyPartsBelongToTheirEnemyAndReachItsBody) {
  Enemy& enemy = MakeEnemy(kFar);
  // The fixture never fills these lists, so their contents show that the enemy collected its own
  // parts and sorted them by type.
  ASSERT_EQ(enemy.bodyParts.size(), 2u);
  EXPECT_EQ(enemy.bodyParts[0].get(), headPart);  // depth first, in child order
  EXPECT_EQ(enemy.bodyParts[1].get(), pelvisPart);
  ASSERT_EQ(enemy.headParts.size(), 1u);
  EXPECT_EQ(enemy.headParts[0].get(), headPart);
  ASSERT_EQ(enemy.pelvisParts.size(), 1u);
  EXPECT_EQ(enemy.pelvisParts[0].get(), pelvisPart);
  EXPECT_EQ(pelvisPart->enemy.get(), &enemy);
  // The pelvis bone has a collider but no body: it moves with the enemy's root body.
  EXPECT_EQ(pelvisPart->Rigidbody(), enemy.rigidBody.get());
  EXPECT_NE(pelvisPart->Collider(), nullptr);
  EXPECT_EQ(headPart->Rigidbody(), nullptr);  // no collider, no body
}

TEST_F(EnemyTest, AHeavyHitKnocksDownAndAKillWithADelayComesEvenAfterOtherHits) {
  Enemy& enemy = MakeEnemy(kFar);
  headPart->GetHeavyHit(0, {0, 0, 1}, 10);
  EXPECT_EQ(enemy.state, EnemyState::Fall);
  EXPECT_FLOAT_EQ(enemy.Health, 100);
  Frames(30);
  // A delayed kill knocks the enemy down at once and leaves the death for 2 s later.
  pelvisPart->Kill(2);
  EXPECT_EQ(enemy.state, EnemyState::Fall);
  EXPECT_EQ(enemy.stateTime, 0);  // the fall started over
  Frames(30);
  // The hit takes the enemy out of the fall, but the pending death must survive this. It is 115
  // frames, 1.92 s, to the check that nobody has died, and 125 frames, 2.08 s, to the one that
  // expects the death.
  headPart->GetHit(5, {}, 0);
  EXPECT_TRUE(Flinching(enemy));
  Frames(85);
  EXPECT_EQ(deaths, 0);
  Frames(10);
  EXPECT_EQ(enemy.state, EnemyState::Die);
  EXPECT_EQ(deaths, 1);
}

// The steps look shortly before and after each change. Added up, the fall is still on at frame 235
// (3.92 s) and over at 245 (4.08 s), and getting up is still on at 415 (6.92 s) and over at 430
// (7.17 s).
TEST_F(EnemyTest, AFallenEnemyStandsUpThreatensAndIdles) {
  Enemy& enemy = MakeEnemy(kFar);
  pelvisPart->Fall();
  struct Step {
    int frames;
    EnemyState state;
  };
  // 4 s down, 3 s getting up, 1.5 s threatening.
  const Step steps[] = {{235, EnemyState::Fall},    {10, EnemyState::StandUp}, {170, EnemyState::StandUp},
                        {15, EnemyState::Threat},   {80, EnemyState::Threat},  {15, EnemyState::Idle}};
  for (const Step& s : steps) {
    Frames(s.frames);
    EXPECT_EQ(enemy.state, s.state);
  }
}

}  // namespace
