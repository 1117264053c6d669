// The sound list (data/sounds.json): the shipped clips, the synthesizer's pitch and
// determinism, every kind of broken entry, the clip asset loader and the validator check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/audio/SoundList.h"
#include "engine/data/DataLoader.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Validator.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using audio_test::ZeroCrossings;

// Largest absolute sample, 0 for an empty span. A NaN never becomes the result, because
// std::max(p, NaN) keeps p.
float Peak(std::span<const float> s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

/// A scratch data folder holding project.json and the given sounds.json.
/// The list, or nullptr with the reason in error; problems gets the list's entry problems.
std::shared_ptr<const SoundList> ListOrError(const DataPaths& paths, std::string& error,
                                             std::vector<std::string>& problems) {
  // Two kinds of failure are kept apart. A file refused as a whole gives nullptr and sets error,
  // leaving problems as it was; a file that loads gives a list, with the faults of single entries
  // in problems and error untouched.
  auto list = SoundList::Load(paths);
  if (!list) {
    error = list.error().ToString();
    return nullptr;
  }
  problems = (*list)->problems().Lines();
  return *list;
}

// Writes error only on failure, so after a success it still holds whatever an earlier call left
// there.
std::shared_ptr<const AudioClip> ClipOrError(const SoundList& list, const std::string& name, std::string& error) {
  auto clip = list.MakeClip(name);
  if (!clip) error = clip.error().ToString();
  return clip.value_or(nullptr);
}

// Each test gets a new folder of its own, so the files one test writes are not seen by another.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioComponents();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, not a literal.
    std::string tmpl = (fs::temp_directory_path() / "splashrush-sounds-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    // Writing a file does not create its folder, so scenes must exist before a test writes a scene
    // into it.
    fs::create_directories(root_ / "scenes");
    Write("project.json", R"({ "tags": [], "layers": [] })");
  }
  void TearDown() override { fs::remove_all(root_); }
  // Replaces any earlier text of the file and closes it before returning, so a load on the next
  // line reads the complete new content.
  void Write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }
  // Rewrites sounds.json on every call; a test that needs the file to be absent has to call
  // ListOrError directly.
  std::shared_ptr<const SoundList> Load(const std::string& sounds, std::string& error, std::vector<std::string>& problems) {
    Write("sounds.json", sounds);
    return ListOrError(DataPaths(root_), error, problems);
  }
  fs::path root_;
};

TEST(ShippedSounds, EveryGameSoundIsThereAudibleBoundedAndDeterministic) {
  std::string error;
  std::vector<std::string> problems;
  auto list = ListOrError(DataPaths(fs::path(SPLASHRUSH_SOURCE_DIR) / "data"), error, problems);
  ASSERT_TRUE(list) << error;
  // Covers every entry of the shipped file, including clips that are not in the wanted list below.
  for (const auto& p : problems) ADD_FAILURE() << p;
  std::vector<std::string> wanted = {"shoot", "shoot_pistol", "shoot_shotgun", "shoot_minigun", "shoot_bazooka",
                                     "explosion", "ui_click", "coin", "hit"};
  // Adds enemy_death_00 to enemy_death_06, which makes 16 names with the nine above.
  for (int i = 0; i < 7; ++i) wanted.push_back("enemy_death_0" + std::to_string(i));
  std::vector<std::shared_ptr<const AudioClip>> deaths;
  for (const std::string& name : wanted) {
    auto clip = ClipOrError(*list, name, error);
    ASSERT_TRUE(clip) << name << ": " << error;
    const SoundParams* params = list->Find(name).value_or(nullptr);
    // The clip has to last exactly as long as its parameters say, rounded to the nearest sample.
    EXPECT_EQ(clip->sampleCount(), static_cast<size_t>(std::lround(params->duration * AudioClip::kSampleRate))) << name;
    EXPECT_GT(Peak(clip->samples()), 0.1f) << name << " is nearly silent";
    EXPECT_LE(Peak(clip->samples()), kSynthPeak) << name;
    // Needed beside the peak checks because Peak passes over NaN samples.
    EXPECT_TRUE(std::all_of(clip->samples().begin(), clip->samples().end(), [](float v) { return std::isfinite(v); }))
        << name;
    // Sounds end at silence: no click when a one-shot stops.
    EXPECT_LT(std::abs(clip->samples().back()), 0.01f) << name;
    // A second synthesis from the same entry must match the first sample for sample.
    auto again = ClipOrError(*list, name, error);
    EXPECT_TRUE(std::equal(clip->samples().begin(), clip->samples().end(), again->samples().begin())) << name;
    // Kept for the comparison of all 21 pairs below. That comparison checks the lengths first,
    // since std::equal is given no end for its second range.
    if (name.starts_with("enemy_death")) deaths.push_back(clip);
  }
  // Seven different screams, not one sound seven times.
  for (size_t i = 0; i < deaths.size(); ++i)
    for (size_t j = i + 1; j < deaths.size(); ++j)
      EXPECT_FALSE(deaths[i]->sampleCount() == deaths[j]->sampleCount() &&
                   std::equal(deaths[i]->samples().begin(), deaths[i]->samples().end(), deaths[j]->samples().begin()))
          << deaths[i]->name() << " == " << deaths[j]->name();
}

TEST(SoundSynth, LayersSoundAtTheirPitchAndGlideEvenlyInOctaves) {
  SoundParams steady;
  steady.duration = 1;
  SynthLayer tone;
  tone.freq = {440, 440};
  tone.volume = 0.5f;
  steady.layers.push_back(tone);
  std::vector<float> s = Synthesize(steady);
  // A sine changes sign twice per cycle, so one second at 440 Hz gives about 880 crossings, and
  // half of that is the frequency. The tolerance of 2 allows for crossings lost or gained at the
  // ends.
  EXPECT_NEAR(ZeroCrossings(s) / 2.0, 440, 2);
  // A single layer below the limit keeps its own level; only sums that are too loud are scaled.
  EXPECT_NEAR(Peak(s), 0.5f, 1e-3);

  // Glide 200 -> 800 Hz over 1 s: an even glide in octaves passes 400 Hz at half time, a
  // linear one 500 Hz.
  for (auto [curve, middle] : {std::pair{Glide::Exp, 400.0}, std::pair{Glide::Linear, 500.0}}) {
    // The copy keeps the one-second length and the volume, so only the frequencies and the curve
    // differ between the two rounds.
    SoundParams glide = steady;
    glide.layers[0].freq = {200, 800};
    glide.layers[0].curve = curve;
    std::vector<float> g = Synthesize(glide);
    // Half a second is 24000 samples, so the window runs from sample 21600 to 26400. It is centred
    // on the middle, so the rise in pitch after it roughly balances the lower pitch before it.
    std::vector<float> window(g.begin() + 24000 - 2400, g.begin() + 24000 + 2400);  // 0.1 s around the middle
    // Crossings / 2 gives cycles, and / 0.1 gives cycles per second: 80 crossings mean 400 Hz. One
    // crossing more or less shifts the result by 5 Hz, so the tolerance of 15 allows three, far
    // less than the 100 Hz between the curves.
    EXPECT_NEAR(ZeroCrossings(window) / 2.0 / 0.1, middle, 15);
  }
}

TEST(SoundSynth, NoiseFollowsItsSeedAndLoudSumsAreScaledNotClipped) {
  SoundParams noise;
  noise.duration = 0.2f;
  SynthLayer hiss;
  hiss.wave = Waveform::Noise;
  hiss.volume = 3;
  noise.layers.push_back(hiss);
  std::vector<float> a = Synthesize(noise);
  // The vectors are compared exactly, without a tolerance: equal parameters and an equal seed must
  // give identical samples.
  EXPECT_EQ(a, Synthesize(noise));
  // Only the seed changes, so any difference between a and b comes from it.
  noise.seed = 2;
  std::vector<float> b = Synthesize(noise);
  EXPECT_NE(a, b);
  EXPECT_FLOAT_EQ(Peak(a), kSynthPeak) << "3x full scale, scaled down to the peak";
  // Scaled, not clipped: many samples are well inside the peak.
  EXPECT_GT(std::count_if(a.begin(), a.end(), [](float v) { return std::abs(v) < 0.5f; }), 1000);
}

TEST_F(SoundFolder, EachBrokenEntryGivesOneClearErrorWithFileAndPath) {
  // The error text is searched for as a part of the reported problem, so a case may leave out the
  // leading file name or the closing range.
  struct Case {
    const char* clip;  // the entry's JSON
    const char* error;
  };
  // Most cases break one thing and leave the other fields at their defaults. Some sit on or just
  // past a limit: a start of 0.5 in a clip of 0.5 s leaves no time to sound, and start 0.2 plus
  // length 0.4 ends at 0.6, after the clip. The case with only a wave shows that a frequency left
  // out counts as 0 and fails the range check.
  const Case cases[] = {
      {R"(3)", "sounds.json: /clips/x: expected an object of sound parameters, got an integer"},
      {R"({ "duration": 0.1, "layers": [ { "wave": "sine", "freq": 440, "wav": 1 } ] })",
       "sounds.json: /clips/x/layers/0/wav: unknown field \"wav\""},
      {R"({ "layers": [ { "wave": "sin", "freq": 440 } ] })",
       "sounds.json: /clips/x/layers/0/wave: unknown value \"sin\" (one of: sine, square, saw, triangle, noise)"},
      {R"({ "layers": [ { "freq": "high" } ] })",
       "sounds.json: /clips/x/layers/0/freq: expected a number or [start, end], got a string"},
      {R"({ "layers": [ { "freq": [1, 2, 3] } ] })", "/clips/x/layers/0/freq: expected an array of 2 numbers"},
      {R"({ "duration": 0, "layers": [ { "freq": 440 } ] })",
       "sounds.json: /clips/x/duration: 0 is out of range (0.01 s to 10 s)"},
      {R"({ "duration": "long", "layers": [ { "freq": 440 } ] })",
       "/clips/x/duration: expected a number, got a string"},
      {R"({ "layers": [] })", "sounds.json: /clips/x/layers: a sound needs at least one layer"},
      {R"({ "layers": [ { "wave": "square" } ] })", "/clips/x/layers/0/freq: 0 is out of range (1 Hz to 20000 Hz)"},
      {R"({ "layers": [ { "freq": [440, 30000] } ] })", "/clips/x/layers/0/freq: 30000 is out of range"},
      {R"({ "layers": [ { "freq": 440, "sustain": 1.5 } ] })", "/clips/x/layers/0/sustain: 1.5 is out of range (0 to 1)"},
      {R"({ "layers": [ { "freq": 440, "attack": -1 } ] })", "/clips/x/layers/0/attack: -1 is out of range"},
      {R"({ "duration": 0.5, "layers": [ { "freq": 440, "start": 0.5 } ] })",
       "/clips/x/layers/0/start: the layer starts at or after the end of the clip"},
      {R"({ "duration": 0.5, "layers": [ { "freq": 440, "start": 0.2, "length": 0.4 } ] })",
       "/clips/x/layers/0/length: the layer ends after the clip"},
      {R"({ "layers": [ { "freq": 440, "filter": { "type": "lowpass" } } ] })",
       "/clips/x/layers/0/filter: a filter needs a cutoff"},
      {R"({ "layers": [ { "freq": 440, "filter": { "type": "notch", "cutoff": 500 } } ] })",
       "/clips/x/layers/0/filter/type: unknown value \"notch\" (one of: lowpass, highpass, bandpass)"},
      {R"({ "layers": [ { "freq": 440, "filter": { "cutoff": 500, "resonance": 1 } } ] })",
       "/clips/x/layers/0/filter/resonance: 1 is out of range (0 to 0.95)"},
      {R"({ "layers": [ { "freq": 440, "vibrato": { "rate": 5, "depht": 1 } } ] })",
       "/clips/x/layers/0/vibrato/depht: unknown field \"depht\""},
      {R"({ "seed": -1, "layers": [ { "freq": 440 } ] })", "/clips/x/seed: integer -1 out of range"},
      {R"({ "layers": [ { "freq": 440, "curve": "log" } ] })", "/clips/x/layers/0/curve: unknown value \"log\""},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<std::string> problems;
    // The case text is placed as the bare value of "x", which lets the first case be a plain
    // number instead of an object.
    auto list = Load(std::string(R"({ "clips": { "good": { "layers": [ { "freq": 440 } ] }, "x": )") + c.clip + "} }",
                     error, problems);
    // A broken entry must not refuse the file: the list still loads and the fault arrives through
    // problems.
    ASSERT_TRUE(list) << c.clip << ": " << error;
    ASSERT_FALSE(problems.empty()) << c.clip;
    EXPECT_NE(problems.front().find(c.error), std::string::npos) << "entry: " << c.clip << "\nwanted: " << c.error
                                                                 << "\ngot: " << problems.front();
    // The broken entry is refused with that reason; its neighbour still works.
    EXPECT_EQ(ClipOrError(*list, "x", error), nullptr) << c.clip;
    // Asking for the broken clip must repeat the reason recorded at load, word for word. The call
    // just above has set error.
    EXPECT_EQ(error, problems.front());
    EXPECT_NE(ClipOrError(*list, "good", error), nullptr) << c.clip;
  }
}

// Faults in the file's outer structure leave no list at all, unlike the broken entries of the test
// above.
TEST_F(SoundFolder, BrokenFilesAreRefusedAsAWhole) {
  struct Case {
    const char* file;
    const char* error;
  };
  // The first text is 13 characters long and ends inside the clips object, so the parser reports
  // column 14, one past its end.
  const Case cases[] = {
      {R"({ "clips": { )", "sounds.json: line 1, column 14: "},
      {R"([])", "sounds.json: /: a sound list holds an object"},
      {R"({ "clip": {} })", "sounds.json: /clips: expected an object of clips by name"},
      {R"({ "clips": [] })", "sounds.json: /clips: expected an object of clips by name"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<std::string> problems;
    EXPECT_EQ(Load(c.file, error, problems), nullptr) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << "file: " << c.file << "\nwanted: " << c.error << "\ngot: " << error;
  }
  std::string error;
  std::vector<std::string> problems;
  // An unknown key beside clips is only a problem to report; the list still loads.
  ASSERT_TRUE(Load(R"({ "clips": {}, "volume": 1 })", error, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "sounds.json: /volume: unknown key \"volume\"");
  fs::remove(root_ / "sounds.json");
  // Load would write the file again, so the missing file is tested through ListOrError.
  EXPECT_EQ(ListOrError(DataPaths(root_), error, problems), nullptr);
  EXPECT_EQ(error, "no file sounds.json");
}

TEST_F(SoundFolder, ClipsLoadByNameOnceAndAsSourceFieldsOfScenes) {
  // The clip "bad" has no freq. No object in Room uses it, so the scene still loads, and its error
  // shows only when the clip is asked for by name below.
  Write("sounds.json", R"({ "clips": {
      "beep": { "duration": 0.1, "layers": [ { "wave": "square", "freq": 880 } ] },
      "bad": { "layers": [ { "wave": "sine" } ] } } })");
  Write("scenes/Room.json", R"({ "objects": [
      { "name": "A", "components": [ { "type": "AudioSource", "clip": "beep", "volume": 0.5, "loop": true,
                                       "playOnAwake": false } ] },
      { "name": "B", "components": [ { "type": "AudioSource", "clip": "beep", "pitch": 1.5 } ] } ] })");
  World world;
  // Passing false sets up this world's audio without opening a device.
  AudioSystem::Of(world, false);
  DataLoader loader(world, DataPaths(root_));
  auto room = loader.LoadScene("Room");
  ASSERT_TRUE(room) << room.error().Joined().ToString();
  std::vector<GameObject*> roots = *room;
  auto* a = roots[0]->GetComponent<AudioSource>();
  auto* b = roots[1]->GetComponent<AudioSource>();
  ASSERT_TRUE(a->clip);
  // Compares pointers: both sources must hold the same clip object, not two equal copies.
  EXPECT_EQ(a->clip, b->clip) << "one clip, shared";
  EXPECT_NEAR(a->clip->length(), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(a->volume, 0.5f);
  EXPECT_TRUE(a->loop);
  EXPECT_FLOAT_EQ(b->pitch, 1.5f);
  // Loading alone starts no sound; playOnAwake acts when the objects go live. A turns it off,
  // while B leaves it out and so shows that the default is on.
  for (GameObject* r : roots) world.MakeLive(*r);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying()) << "playOnAwake";

  // Changing the file on disk changes nothing: the list was read once for this folder.
  Write("sounds.json", R"({ "clips": {} })");
  EXPECT_TRUE(loader.assets().Get<AudioClip>("beep"));
  // The reason must still be the one from the first file. Had the emptied list been read, the clip
  // would be unknown instead of out of range.
  auto bad = loader.assets().Get<AudioClip>("bad");
  EXPECT_EQ(bad.value_or(nullptr), nullptr);
  std::string error = bad ? "" : bad.error().ToString();
  EXPECT_NE(error.find("sounds.json: /clips/bad/layers/0/freq: 0 is out of range"), std::string::npos) << error;

  Write("scenes/Wrong.json", R"({ "objects": [ { "components": [ { "type": "AudioSource", "clip": "boop" } ] } ] })");
  auto wrong = loader.LoadScene("Wrong");
  EXPECT_FALSE(wrong);
  // If the scene loads against expectation, a single empty string stands in for the errors, so
  // back() below stays valid and the check fails with a message.
  std::vector<std::string> errors = wrong ? std::vector<std::string>{""} : wrong.error().Lines();
  // The message joins the place in the scene file that names the clip with the sound list's own
  // reason.
  EXPECT_NE(errors.back().find("/objects/0/components/0/clip: \"boop\": no clip \"boop\" in sounds.json"),
            std::string::npos)
      << errors.back();
}

TEST_F(SoundFolder, ValidatorChecksTheSoundList) {
  Write("sounds.json", R"({ "clips": {
      "fine": { "layers": [ { "freq": 440 } ] },
      "mute": { "layers": [ { "freq": 440, "volume": 0 } ] },
      "typo": { "layers": [ { "freq": 440, "volum": 1 } ] } } })");
  // Of the three clips, only two may be reported: typo for its misspelled field and mute, which is
  // well formed but makes no sound.
  auto problems = Validator::Run(DataPaths(root_)).Lines();
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_NE(all.find("sounds.json: /clips/typo/layers/0/volum: unknown field \"volum\""), std::string::npos) << all;
  EXPECT_NE(all.find("sounds.json: /clips/mute: the sound is silent"), std::string::npos) << all;
  // Searches all messages for the name, so the correct clip must not be mentioned anywhere.
  EXPECT_EQ(all.find("fine"), std::string::npos) << all;
  EXPECT_EQ(problems.size(), 2u) << all;

  Write("sounds.json", "{ \"clips\": ");
  problems = Validator::Run(DataPaths(root_)).Lines();
  // An assertion, not an expectation, because the next line reads problems[0]. A file that cannot
  // be parsed gives exactly one problem.
  ASSERT_EQ(problems.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(problems[0].rfind("sounds.json: line 1", 0), 0u) << problems[0];

  // The shipped list passes.
  fs::copy_file(fs::path(SPLASHRUSH_SOURCE_DIR) / "data" / "sounds.json", root_ / "sounds.json",
                fs::copy_options::overwrite_existing);
  problems = Validator::Run(DataPaths(root_)).Lines();
  // The message is built only when the check fails, so front() is never called on an empty vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
