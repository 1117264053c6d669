// The player's settings: stored beside the account, read back value by value with a clear
// line for each bad one, changed on the settings screen, and honoured by sound, music,
// vibration and the frame-rate display.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GameTestWorld.h"
#include "LevelBuilder.h"
#include "ShippedData.h"
#include "UiBuilder.h"
#include "audio/AudioManager.h"
#include "audio/LevelMusic.h"
#include "common/PlayerSettings.h"
#include "common/Vibration.h"
#include "effects/FPS.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Haptics.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "game/SettingsStore.h"
#include "ui/UIController.h"
#include "ui/UIScreenSettings.h"

namespace {

using namespace game;
using engine::GameObject;
using Json = nlohmann::ordered_json;

/// Every setting away from its default, so a value that falls back shows.
PlayerSettingsValues NonDefault() { return {false, 0.3f, false, true, true}; }

// Compares member by member, so a failure names the setting that differs. The checks are EXPECTs,
// so one wrong value does not hide the others. The volume is compared with float tolerance because
// it may have been through JSON text.
void ExpectSettings(const PlayerSettingsValues& actual, const PlayerSettingsValues& expected) {
  EXPECT_EQ(actual.soundOn, expected.soundOn);
  EXPECT_FLOAT_EQ(actual.musicVolume, expected.musicVolume);
  EXPECT_EQ(actual.vibrationOn, expected.vibrationOn);
  EXPECT_EQ(actual.reduceMotion, expected.reduceMotion);
  EXPECT_EQ(actual.showFrameRate, expected.showFrameRate);
}

// Fixture for tests that touch the global PlayerSettings::Current(). That object outlives a single
// test, so it is put back to defaults both before and after each one; otherwise a setting changed
// here would leak into whichever test runs next. Log lines of Warning and above are gathered in
// lines_, so a test can check both what was reported and that nothing was.
class SettingsTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PlayerSettings::Current() = {};
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed. The
    // line arrives as a view, and emplace_back makes a string of its own from it.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) lines_.emplace_back(line);
    });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    PlayerSettings::Current() = {};
    // A RecordingMotor writes through a pointer to a vector local to the test body, so the motor
    // must not stay installed after the test.
    engine::Haptics::Install(nullptr);
    GameTest::TearDown();
  }

  int sink_ = 0;
  std::vector<std::string> lines_;  // warnings and errors
};

// --- the stored record ------------------------------------------------------------------

TEST_F(SettingsTest, SettingsRoundTripAsAJsonObjectBesideTheAccount) {
  SettingsStore::Save(NonDefault());
  const Json stored = Json::parse(engine::Prefs::GetString("settings"));
  // JSON numbers compare exactly here, so the volume has to be stored as 0.3. The float 0.3f
  // simply widened to double would be about 0.3000000119 and would fail. Objects of ordered_json
  // also compare in member order, so the order written is part of the check.
  EXPECT_EQ(stored, Json::parse(R"({"soundOn": false, "musicVolume": 0.3, "vibrationOn": false,
                                    "reduceMotion": true, "showFrameRate": true})"));
  ExpectSettings(SettingsStore::Load(), NonDefault());
  EXPECT_TRUE(lines_.empty());

  // A record that is absent altogether is the normal first run: defaults, with no log line. That
  // differs from a record that exists but lacks a member, which is reported in the next test.
  engine::Prefs::DeleteKey("settings");
  ExpectSettings(SettingsStore::Load(), PlayerSettingsValues{});  // a first run
  // The message is evaluated only when the check fails, which is when lines_ has a first element
  // to read.
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

// Each case spoils one member of an otherwise non-default record. The other four must come back as
// stored, which shows that one bad value does not discard the whole record.
TEST_F(SettingsTest, EachBadValueFallsBackToItsDefaultWithOneLineNamingIt) {
  const PlayerSettingsValues defaults;
  struct Case {
    const char* member;
    const char* stored;  // the member's JSON value; nullptr: left out
    const char* lineHas;
    bool PlayerSettingsValues::*flag;  // the member, when it is a bool
    float volume;                      // else the music volume read
  };
  // A missing or wrongly typed volume gives the default, but a number out of range is clamped to
  // the nearer end instead: 3.5 reads as 1 and -2 reads as 0. That is why the volume cases carry
  // their own expected value while the bool cases take theirs from the defaults.
  const Case cases[] = {
      {"soundOn", nullptr, "\"soundOn\" is missing", &PlayerSettingsValues::soundOn, 0},
      {"soundOn", "\"off\"", "\"soundOn\" is a string, not a bool", &PlayerSettingsValues::soundOn, 0},
      {"vibrationOn", "0", "\"vibrationOn\" is a number, not a bool", &PlayerSettingsValues::vibrationOn, 0},
      {"reduceMotion", "null", "\"reduceMotion\" is a null, not a bool", &PlayerSettingsValues::reduceMotion, 0},
      {"showFrameRate", "[true]", "\"showFrameRate\" is an array, not a bool", &PlayerSettingsValues::showFrameRate, 0},
      {"musicVolume", nullptr, "\"musicVolume\" is missing", nullptr, defaults.musicVolume},
      {"musicVolume", "\"loud\"", "\"musicVolume\" is a string, not a number", nullptr, defaults.musicVolume},
      {"musicVolume", "3.5", "\"musicVolume\" 3.5 is outside 0..1", nullptr, 1},
      {"musicVolume", "-2", "\"musicVolume\" -2 is outside 0..1", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + (c.stored ? c.stored : "(missing)"));
    Json record = NonDefault();
    if (c.stored)
      record[c.member] = Json::parse(c.stored);
    else
      record.erase(c.member);
    engine::Prefs::SetString("settings", record.dump());
    // The sink keeps adding to lines_ through the whole test, so it is emptied for each case to
    // make the count of exactly one line meaningful.
    lines_.clear();

    PlayerSettingsValues expected = NonDefault();
    if (c.flag)
      expected.*c.flag = defaults.*c.flag;
    else
      expected.musicVolume = c.volume;
    ExpectSettings(SettingsStore::Load(), expected);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(c.lineHas), std::string::npos) << lines_[0];
    // A bad value inside a proper object is repaired by default or clamp, so no copy of the record
    // is set aside.
    EXPECT_FALSE(engine::Prefs::HasKey("settings.corrupt"));
  }
}

// The first text does not parse at all; the other three are valid JSON but not objects. All are
// treated alike: defaults, one line, and the raw text copied to a spare key.
TEST_F(SettingsTest, AWrongShapeRecordIsKeptAsideNeverOverAnEarlierOne) {
  const char* wrong[] = {"{ not json", "[true, 0.5]", "\"sound on\"", "7"};
  std::vector<std::string> asideKeys = {"settings.corrupt", "settings.corrupt.1", "settings.corrupt.2",
                                        "settings.corrupt.3"};
  // Prefs are not cleared between rounds, so each bad record finds the earlier keys taken and must
  // move on to the next free one. The third record, for example, goes to settings.corrupt.2.
  for (size_t i = 0; i < std::size(wrong); ++i) {
    SCOPED_TRACE(wrong[i]);
    engine::Prefs::SetString("settings", wrong[i]);
    lines_.clear();
    ExpectSettings(SettingsStore::Load(), PlayerSettingsValues{});
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("The saved settings cannot be read ("), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("\"" + asideKeys[i] + "\""), std::string::npos) << lines_[0];
    // Rechecks the earlier copies too, so a later record that overwrote one of them would be
    // caught.
    for (size_t j = 0; j <= i; ++j) EXPECT_EQ(engine::Prefs::GetString(asideKeys[j]), wrong[j]);
  }
}

// --- the game manager -------------------------------------------------------------------

class SettingsGameTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    engine::AudioSystem::Of(world(), false);
    world().SetSceneLoader([this](engine::World& w,
                                  const std::string& name) -> engine::Result<std::vector<GameObject*>, engine::LoadErrors> {
      // Records the settings in force at the moment a level is being built, which is how a test
      // can tell that they were loaded before the level and not just after it.
      settingsAtLoad.push_back(PlayerSettings::Current());
      game_testing::LevelBuilder b(w, "Level " + name);
      b.AddWaypoint({0, 0, 0});
      b.AddWaypoint({0, 0, 3});
      game_testing::Ui ui = game_testing::BuildUi(w);
      auto* settings = w.CreateDormantObject("Settings", &ui.root->transform())->AddComponent<UIScreenSettings>();
      // Only the sound button is wired up; the other controls of this settings screen stay unset,
      // so tests on this fixture can use no other toggle.
      settings->buttonSound = w.CreateDormantObject("Sound", &settings->gameObject().transform())->AddComponent<engine::Button>();
      ui.controller->screenSettings = settings;
      return std::vector<GameObject*>{b.root, ui.root};
    });
    game_testing::MakePrefabs(world());
  }

  // Starts a manager with one level per entry of kinds, named L0, L1 and so on. The manager is
  // created dormant so that its level list is filled before MakeLive wakes it, and the
  // AudioManager is created first so that it already exists by then. The two frames let the first
  // level load.
  GameManager& StartManager(std::vector<SceneLevelType> kinds) {
    audio = world().CreateObject("Audio")->AddComponent<AudioManager>();
    GameObject* o = world().CreateDormantObject("GameManager");
    auto* gm = o->AddComponent<GameManager>();
    for (size_t i = 0; i < kinds.size(); ++i) gm->levels.push_back({"L" + std::to_string(i), kinds[i]});
    world().MakeLive(*o);
    Frames(2);
    return *gm;
  }
  static float MasterVolume() { return engine::AudioSystem::Current()->mixer().masterVolume(); }

  std::vector<PlayerSettingsValues> settingsAtLoad;
  // Null until StartManager runs, so tests must call that before using it.
  AudioManager* audio = nullptr;
};

TEST_F(SettingsGameTest, StoredSettingsAreInForceBeforeTheFirstLevelAndChangesAreSaved) {
  // Has to come before StartManager, since the point is that the manager picks up what is already
  // stored.
  SettingsStore::Save({false, 0.8f, true, true, false});
  GameManager& gm = StartManager({SceneLevelType::Nothing});
  ASSERT_EQ(settingsAtLoad.size(), 1u);
  ExpectSettings(settingsAtLoad[0], {false, 0.8f, true, true, false});
  EXPECT_EQ(MasterVolume(), 0) << "sound off mutes everything from the start";
  EXPECT_FALSE(audio->musicSource()->isPlaying());

  // Invokes the click directly, without a pointer. The stored value was off, so this one click
  // turns sound on, and the change must reach the current settings, the stored record and the
  // audio.
  gm.uiController->screenSettings->buttonSound->onClick.Invoke();
  EXPECT_TRUE(PlayerSettings::Current().soundOn);
  // Load reads the stored record rather than the current settings, so this fails if the change was
  // made only in memory.
  EXPECT_TRUE(SettingsStore::Load().soundOn) << "saved at once";
  EXPECT_EQ(MasterVolume(), 1);
  EXPECT_TRUE(audio->musicSource()->isPlaying());
  EXPECT_FLOAT_EQ(audio->musicSource()->volume, 0.8f);
}

TEST_F(SettingsGameTest, EachLevelKindPlaysItsOwnLoopAndTheSameKindPlaysOn) {
  GameManager& gm = StartManager({SceneLevelType::Nothing, SceneLevelType::Boss, SceneLevelType::Boss,
                                  SceneLevelType::Gift, SceneLevelType::Weapon});
  engine::AudioSource& music = *audio->musicSource();
  const SceneLevelType expected[] = {SceneLevelType::Nothing, SceneLevelType::Boss, SceneLevelType::Boss,
                                     SceneLevelType::Gift, SceneLevelType::Weapon};
  float previousTime = 0;
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    if (level > 0) {
      // Half a second of play moves the loop well past the two frames that a restarted loop gets
      // after NextLevel, so the two cases can be told apart by time. When level 3 loads, the boss
      // loop has run about 64 frames, just over a second, which is less than the two seconds each
      // loop exceeds, so it has not wrapped round.
      Frames(30);
      previousTime = music.time();
      gm.NextLevel();
      Frames(2);
    }
    ASSERT_EQ(gm.currentLevelNumber, level);
    EXPECT_EQ(audio->musicKind(), expected[level]);
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->name(), LevelMusic::Name(expected[level]));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop);
    if (level == 2) {
      EXPECT_GT(music.time(), previousTime) << "a second boss level keeps the loop going";
    }
    if (level == 3) {
      EXPECT_LT(music.time(), previousTime) << "a new kind starts its loop from the top";
    }
  }
}

TEST_F(SettingsGameTest, MusicVolumeScalesOnlyTheMusicAndSoundOffStopsIt) {
  StartManager({SceneLevelType::Gift});
  auto* shot = world().CreateObject("Shot")->AddComponent<engine::AudioSource>();
  shot->volume = 0.9f;
  // The setting is written straight into the global object, which notifies nobody, so
  // ApplySettings has to be called to carry it over to the audio.
  PlayerSettings::Current().musicVolume = 0.25f;
  audio->ApplySettings();
  EXPECT_FLOAT_EQ(audio->musicSource()->volume, 0.25f);
  EXPECT_FLOAT_EQ(shot->volume, 0.9f) << "a sound keeps its own volume";
  EXPECT_EQ(MasterVolume(), 1);

  PlayerSettings::Current().soundOn = false;
  audio->ApplySettings();
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_FALSE(audio->musicSource()->isPlaying());
  // With sound off the request starts nothing, but the kind is remembered. Once sound is back on,
  // ApplySettings plays the Boss loop and not the Gift loop that was stopped.
  audio->PlayMusic(SceneLevelType::Boss);  // a level loaded meanwhile
  EXPECT_FALSE(audio->musicSource()->isPlaying());

  PlayerSettings::Current().soundOn = true;
  audio->ApplySettings();
  EXPECT_TRUE(audio->musicSource()->isPlaying());
  EXPECT_EQ(audio->musicSource()->clip->name(), LevelMusic::Name(SceneLevelType::Boss));
}

// --- music ------------------------------------------------------------------------------

TEST(LevelMusicTest, EveryKindHasItsOwnValidLoopThatEndsInSilence) {
  const SceneLevelType kinds[] = {SceneLevelType::Nothing, SceneLevelType::Boss, SceneLevelType::Gift,
                                  SceneLevelType::Weapon};
  // A set drops duplicates, so it reaches four entries only if the four names differ.
  std::set<std::string> names;
  for (SceneLevelType kind : kinds) {
    SCOPED_TRACE(LevelMusic::Name(kind));
    names.insert(LevelMusic::Name(kind));
    const engine::SoundParams params = LevelMusic::Params(kind);
    EXPECT_TRUE(engine::CheckSoundParams(params).empty()) << engine::CheckSoundParams(params).Joined().ToString();
    EXPECT_GT(params.duration, 2.0f);
    EXPECT_LT(params.duration, 10.0f);
    auto clip = LevelMusic::Clip(kind);
    EXPECT_EQ(LevelMusic::Clip(kind), clip) << "made once";
    // Must stop the test on failure, because front() and back() below need a buffer that is not
    // empty.
    ASSERT_GT(clip->sampleCount(), 1000u);
    // Looping joins the last sample to the first: both near silence, or the loop clicks.
    EXPECT_LT(std::abs(clip->samples().front()), 0.05f);
    EXPECT_LT(std::abs(clip->samples().back()), 0.05f);
  }
  EXPECT_EQ(names.size(), 4u);
  // A value outside the four kinds gets the name of Nothing. The names are C strings, so STREQ
  // compares their text and not their addresses.
  EXPECT_STREQ(LevelMusic::Name(static_cast<SceneLevelType>(9)), LevelMusic::Name(SceneLevelType::Nothing));
}

// --- vibration --------------------------------------------------------------------------

/// Notes the pulses it is asked for, as a device that is there would.
class RecordingMotor : public engine::HapticMotor {
 public:
  explicit RecordingMotor(std::vector<float>* strengths) : strengths_(strengths) {}
  // Accepts every pulse, so a false result while this motor is installed means that the pulse was
  // held back before it reached the device.
  bool Rumble(float strength, float /*seconds*/) override {
    strengths_->push_back(strength);
    return true;
  }

 private:
  // Not owned: the vector belongs to the test and must outlive every pulse.
  std::vector<float>* strengths_;
};

TEST_F(SettingsTest, VibrationWithoutADeviceDoesNothingAndTheSettingSilencesIt) {
  EXPECT_FALSE(engine::Haptics::Rumble(1, 0.2f)) << "no motor installed";
  EXPECT_FALSE(Vibration::Play(VibrationPulse::Explosion));

  std::vector<float> pulses;
  engine::Haptics::Install(std::make_unique<RecordingMotor>(&pulses));
  EXPECT_FALSE(engine::Haptics::Rumble(0, 0.2f));
  EXPECT_FALSE(engine::Haptics::Rumble(1, 0));
  // NaN is false in every ordered comparison, so a plain test for "zero or less" would let it
  // through to the motor.
  EXPECT_FALSE(engine::Haptics::Rumble(std::nanf(""), 0.2f));
  EXPECT_TRUE(pulses.empty()) << "pulses of no strength or length never reach the device";

  EXPECT_TRUE(Vibration::Play(VibrationPulse::Kill));
  EXPECT_TRUE(Vibration::Play(VibrationPulse::PlayerHit));
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_LT(pulses[0], pulses[1]) << "a kill buzzes lighter than being hit";
  PlayerSettings::Current().vibrationOn = false;
  // The same pulse returned false earlier for lack of a motor. Now one is installed and has
  // accepted two pulses, so only the setting can be the cause.
  EXPECT_FALSE(Vibration::Play(VibrationPulse::Explosion));
  EXPECT_EQ(pulses.size(), 2u);
}

TEST_F(SettingsTest, KillsAndThePlayersDeathVibrate) {
  std::vector<float> pulses;
  engine::Haptics::Install(std::make_unique<RecordingMotor>(&pulses));
  game_testing::MakePrefabs(world());
  game_testing::LevelBuilder b(world());
  b.AddWaypoint({0, 0, 0});
  b.AddWaypoint({0, 0, 100});
  b.AddEnemy();
  GameLevel& level = b.Live();
  Frames(1);
  // Raises the event itself instead of damaging the enemy, so the pulse has to come from a
  // listener that the live level attached to OnDeath. One death must give exactly one pulse.
  b.enemies[0]->OnDeath.Invoke(b.enemies[0]);
  EXPECT_EQ(pulses.size(), 1u);
  level.player->Die();
  EXPECT_EQ(pulses.size(), 2u);
}

// --- the shipped screens ----------------------------------------------------------------

engine::Vector2 Centre(const engine::Component& c) {
  // The component must share its object with an Image, whose screen rectangle supplies the point
  // to tap.
  const engine::ScreenRect r = c.GetComponent<engine::Image>()->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST_F(SettingsTest, TheSettingsScreenOpensFromTheStartScreenWithoutStartingTheLevel) {
  game_testing::ShippedData data(world());
  GameObject* uiTemplate = data.Template("ui/GameUI");
  ASSERT_NE(uiTemplate, nullptr);
  auto* controller = world().Instantiate(*uiTemplate)->GetComponent<UIController>();
  engine::UISystem::Of(world());
  int starts = 0;
  controller->OnStartLevel.AddListener([&] { ++starts; });
  int saves = 0;
  controller->OnSettingsChanged.AddListener([&] { ++saves; });
  controller->ShowScreen(UIScreenType::Start);
  Frames(1);
  UIScreenSettings* settings = controller->screenSettings.get();
  ASSERT_NE(settings, nullptr);
  engine::Transform* button = controller->screenStart->transform().Find("Settings");
  ASSERT_NE(button, nullptr);

  engine::ScriptedPointer& pointer = engine::ScriptedPointer::Of(world());
  pointer.Tap(Centre(*button->gameObject().GetComponent<engine::Button>()));
  // A tap is played out over the following frames, so a few must run before its result can be
  // checked.
  Frames(3);
  EXPECT_TRUE(settings->gameObject().activeSelf());
  EXPECT_EQ(starts, 0) << "the settings button is no tap on the start screen";

  // The labels after one tap on each toggle, starting from the defaults that SetUp restored. The
  // three arrays share one order, so entry i of each belongs to the same setting.
  const char* expected[] = {"SOUND: OFF", "VIBRATION: OFF", "REDUCE MOTION: ON", "SHOW FPS: ON"};
  engine::Text* labels[] = {settings->textSound.get(), settings->textVibration.get(), settings->textReduceMotion.get(),
                            settings->textFrameRate.get()};
  engine::Button* toggles[] = {settings->buttonSound.get(), settings->buttonVibration.get(),
                               settings->buttonReduceMotion.get(), settings->buttonFrameRate.get()};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(toggles[i], nullptr);
    pointer.Tap(Centre(*toggles[i]));
    Frames(3);
    EXPECT_EQ(labels[i]->text, expected[i]);
  }
  ExpectSettings(PlayerSettings::Current(), {false, 0.6f, false, true, true});
  // Each click moves the volume by 0.1, so four clicks reach full and the other six must leave it
  // there. The exact comparison matters because repeated float additions of 0.1 could otherwise
  // end slightly off 1.
  for (int i = 0; i < 10; ++i) settings->buttonMusicUp->onClick.Invoke();
  EXPECT_EQ(PlayerSettings::Current().musicVolume, 1.0f) << "ten steps up from 0.6 stop exactly at full";
  for (int i = 0; i < 3; ++i) settings->buttonMusicDown->onClick.Invoke();
  EXPECT_FLOAT_EQ(PlayerSettings::Current().musicVolume, 0.7f);
  EXPECT_EQ(settings->textMusicVolume->text, "MUSIC: 70%");
  EXPECT_FLOAT_EQ(settings->musicVolumeBar->fillAmount(), 0.7f);
  // Four toggles, ten steps up and three down. Clicks at full volume count as well, although they
  // no longer change the value.
  EXPECT_EQ(saves, 4 + 13);
  EXPECT_EQ(starts, 0) << "taps on the settings screen are not taps on the start screen";

  pointer.Tap(Centre(*settings->buttonClose));
  Frames(3);
  EXPECT_FALSE(settings->gameObject().activeSelf());
  // The centre of the screen is a tap on the start screen itself now that nothing covers it. The
  // count of exactly one also confirms that none of the earlier taps got through.
  pointer.Tap({engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f});
  Frames(3);
  EXPECT_EQ(starts, 1) << "with the settings closed a tap starts the level again";
}

TEST_F(SettingsTest, TheFrameRateShowsOnTheGameScreenOnlyWhileTheOptionIsOn) {
  game_testing::ShippedData data(world());
  GameObject* uiTemplate = data.Template("ui/GameUI");
  ASSERT_NE(uiTemplate, nullptr);
  auto* controller = world().Instantiate(*uiTemplate)->GetComponent<UIController>();
  controller->ShowScreen(UIScreenType::Game);
  engine::Transform* fps = controller->screenGame->transform().Find("FrameRate/FPS");
  ASSERT_NE(fps, nullptr);
  ASSERT_NE(fps->gameObject().GetComponent<FPS>(), nullptr);
  Frames(2);
  EXPECT_FALSE(fps->gameObject().activeSelf());
  // Written directly, with no event raised, so the display has to notice the option by itself
  // while the game runs.
  PlayerSettings::Current().showFrameRate = true;
  Frames(3);
  ASSERT_TRUE(fps->gameObject().activeSelf());
  // The test world advances in steps of a sixtieth of a second, so the displayed rate is a fixed
  // number that does not depend on the speed of the machine.
  EXPECT_EQ(fps->gameObject().GetComponent<engine::Text>()->text, "FPS: 60");
  PlayerSettings::Current().showFrameRate = false;
  Frames(1);
  EXPECT_FALSE(fps->gameObject().activeSelf());
}

}  // namespace
