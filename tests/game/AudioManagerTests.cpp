// Named sounds: lookup, restarts, pitch, the warning for unknown names, the two helpers.
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "audio/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"

namespace {

using namespace game;
using engine::GameObject;

// Runs AudioManager, SoundRef, PlaySound and HitSound against a test world and judges them by the
// state of each sound's AudioSource and by the warnings logged. MakeManager supplies the usual
// set-up: one "explosion" and two sounds that share the name "click". The fixture's log sink
// collects warnings into warnings_, and it has to be removed before the fixture goes, because it
// writes into it. Several tests replace or double the manager, so they hold its object through a
// Ref that tells whether it still exists.
class AudioManagerTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::AudioSystem::Of(world(), false);
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    GameTest::TearDown();
  }
  static std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds) {
    // A constant level at 48000 samples per second, so 1 s makes 48000 samples. Only the length
    // matters to these tests.
    return std::make_shared<engine::AudioClip>(name, std::vector<float>(size_t(seconds * 48000), 0.25f));
  }
  AudioManager& MakeManager(const char* name = "Audio") {
    // The object stays dormant until its sounds are listed, so the manager comes alive with the
    // full list and the tests find a source on each entry.
    GameObject* o = world().CreateDormantObject(name);
    auto* m = o->AddComponent<AudioManager>();
    m->sounds.push_back({"explosion", Clip("boom", 1.0f), 1, 1, false, {}});
    m->sounds.push_back({"click", Clip("first", 0.2f), 1, 1, false, {}});
    m->sounds.push_back({"click", Clip("second", 0.2f), 1, 1, false, {}});
    world().MakeLive(*o);
    return *m;
  }
  int sink_ = 0;
  std::vector<std::string> warnings_;
};

TEST_F(AudioManagerTest, PlayRestartsTheOneSourceOfASoundAndFindsTheFirstOfEqualNames) {
  AudioManager& audio = MakeManager();
  ASSERT_EQ(AudioManager::instance(), &audio);
  audio.Play("explosion");
  // Long enough to get past 0.3 s of the 1 s clip, so the restart below shows as a drop in time.
  Frames(30);
  engine::AudioSource& boom = *audio.sounds[0].source;
  EXPECT_TRUE(boom.isPlaying());
  EXPECT_GT(boom.time(), 0.3f);
  audio.Play("explosion");  // restarts instead of layering
  EXPECT_LT(boom.time(), 0.05f);
  audio.Play("click");
  // Both clicks match the name; only the earlier entry may play.
  EXPECT_TRUE(audio.sounds[1].source->isPlaying());
  EXPECT_FALSE(audio.sounds[2].source->isPlaying());
  audio.Pitch("explosion", 2);
  EXPECT_FLOAT_EQ(boom.pitch, 2);
  audio.Stop("explosion");
  EXPECT_FALSE(boom.isPlaying());
}

TEST_F(AudioManagerTest, UnknownNamesAreWarnedAboutAndChangeNothing) {
  AudioManager& audio = MakeManager();
  // The capital letter is the point: names are matched by case.
  audio.Play("Explosion");
  audio.Pitch("missing", 3);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_EQ(warnings_[0], "Звук: Explosion не найден!");
  EXPECT_FALSE(audio.sounds[0].source->isPlaying());
}

// A sound looked up once must follow the live manager: after the manager is replaced, a
// stale slot would play another sound, or none.
TEST_F(AudioManagerTest, ASoundRefFollowsTheLiveManagerAndWarnsForAnUnknownName) {
  SoundRef click("click"), missing("missing");
  click.Play();  // no manager yet: nothing, silently
  EXPECT_TRUE(warnings_.empty());
  engine::Ref<GameObject> firstObject(&MakeManager("First").gameObject());
  click.Play();
  EXPECT_TRUE(firstObject->GetComponent<AudioManager>()->sounds[1].source->isPlaying());
  engine::Destroy(firstObject.get());
  // Lets the first manager go before the second one comes alive, since a second beside a live
  // first would be removed.
  Frames(1);
  GameObject* o = world().CreateDormantObject("Second");
  auto* second = o->AddComponent<AudioManager>();
  // Here "click" sits at index 0, while it was at 1 in the first manager. A remembered index would
  // point past the end of this list.
  second->sounds.push_back({"click", Clip("only", 0.2f), 1, 1, false, {}});
  world().MakeLive(*o);
  click.Pitch(1.5f);
  click.Play();
  EXPECT_TRUE(second->sounds[0].source->isPlaying());
  EXPECT_FLOAT_EQ(second->sounds[0].source->pitch, 1.5f);
  missing.Play();
  // An unknown name is reported at each play, not just at the first.
  missing.Play();
  EXPECT_EQ(warnings_, (std::vector<std::string>{"Звук: missing не найден!", "Звук: missing не найден!"}));
}

TEST_F(AudioManagerTest, ASecondManagerLeavesTheFirstAlone) {
  AudioManager& first = MakeManager("First");
  first.Play("explosion");
  // The object still exists when the Ref is taken; within the next frame it is destroyed and the
  // Ref turns false.
  engine::Ref<GameObject> second(&MakeManager("Second").gameObject());
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(AudioManager::instance(), &first);
  EXPECT_TRUE(first.sounds[0].source->isPlaying());
}

TEST_F(AudioManagerTest, PlaySoundCountsItsPlaysAndHitSoundWaitsForAnEnemy) {
  AudioManager& audio = MakeManager();
  auto* ps = world().CreateObject("Jingle")->AddComponent<PlaySound>();
  ps->_soundName = "explosion";
  ps->_animEvent = true;
  ps->_maxTicks = 2;
  int plays = 0;
  for (int i = 0; i < 3; ++i) {
    // Silences the sound before each event, so isPlaying tells whether this very event started it.
    // With _maxTicks at 2 the third one must not.
    audio.Stop("explosion");
    ps->OnAnimationEvent("SoundPlay");
    plays += audio.sounds[0].source->isPlaying();
  }
  EXPECT_EQ(plays, 2);

  auto* hit = world().CreateObject("Bell")->AddComponent<HitSound>();
  hit->_soundName = "click";
  GameObject* crate = world().CreateObject("Crate");
  GameObject* enemy = world().CreateObject("Enemy");
  enemy->SetTag("Enemy");
  engine::Collision bump;
  bump.collider = crate->AddComponent<engine::BoxCollider>();
  hit->OnCollisionEnter(bump);
  // A bump by an untagged object must not use up the hit, or the enemy's bump below would find it
  // spent.
  EXPECT_FALSE(hit->_hitted);
  bump.collider = enemy->AddComponent<engine::BoxCollider>();
  hit->OnCollisionEnter(bump);
  EXPECT_TRUE(hit->_hitted);
  EXPECT_TRUE(audio.sounds[1].source->isPlaying());
}

}  // namespace
