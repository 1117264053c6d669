// Clips and controllers from data files: every kind of broken file gives a clear problem
// naming the file and the JSON path, through the validator and through the loaders; and
// the components load their asset fields from scenes.
#include "anim/AnimTestWorld.h"

#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"

namespace animtest {
namespace {

// Writes malformed and well-formed JSON files into a temp data folder and checks what the
// validator and the asset loaders make of them. The fixture builds on AnimTest, whose Write fills
// that folder, and adds one valid clip that other files can refer to. Two table-driven tests
// overwrite a single bad file per row, validate the whole folder again, and look for a problem
// line that names the file and contains the expected text. The remaining tests load valid files
// through the asset loader and the scene loader, ending with a scene whose missing controller must
// be refused.
class AnimDataTest : public AnimTest {
 protected:
  // The base SetUp has to run first, because it creates root_, which Write needs. The clip "good"
  // lets a controller or scene refer to a clip that exists, so a row fails for its own mistake and
  // not for a dangling clip name.
  void SetUp() override {
    AnimTest::SetUp();
    Write("animations/clips/good.json", HoldX(1));
  }
  // Runs over the whole data folder, not one file, so the result can also hold problems of other
  // files written by the same test. Callers that expect a certain problem therefore filter the
  // lines by file name.
  std::vector<std::string> Validate() { return Validator::Run(DataPaths(root_)).Lines(); }
  static std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& p : v) s += "\n  " + p;
    return s;
  }
};

// One row of the clip table. It holds bare pointers, which suits string literals; the controller
// table uses std::string instead because its rows are concatenated at run time.
struct BrokenFile {
  const char* json;
  const char* problem;  // expected in the validator's output (after the file name)
};

// A JSON member without its enclosing braces, to be spliced into a controller. Run is a bool and
// Speed a float so that rows can pair each with a mode that does not fit; Jump is left out on
// purpose, since a row needs an unknown parameter.
constexpr const char* kParams = R"("parameters": [ { "name": "Run", "type": "bool" }, { "name": "Speed", "type": "float" } ])";

TEST_F(AnimDataTest, BrokenControllersNameFileAndPath) {
  // Puts the shared parameters in front of rest, which must be further members without outer
  // braces. The rows built this way have valid parameters, so the fault lies in the layers they
  // add.
  auto controller = [](std::string rest) { return std::string("{ ") + kParams + ", " + rest + " }"; };
  const std::string state = R"({ "name": "Idle", "clip": "good" })";
  // Each row is the file's text and a piece of the expected problem. The first text is 14
  // characters long and stops inside the array, so the parser reports column 15, just past its
  // end. In a path such as /layers/0/transitions/0/to the numbers are zero-based array positions.
  // The number rows go past the storage type: 4294967296 does not fit a 32-bit int, and -1e39 is
  // beyond the range of a float.
  const std::string cases[][2] = {
      {R"({ "layers": [ )", "animations/controllers/Bad.json: line 1, column 15: "},
      {"[]", "animations/controllers/Bad.json: /: expected an object, got an array"},
      {"{}", "animations/controllers/Bad.json: /layers: missing"},
      {R"({ "layers": [] })", "/layers: a controller needs at least one layer"},
      {R"({ "layers": [ { "states": [] } ] })", "/layers/0/states: a layer needs at least one state"},
      {R"({ "layrs": [] })", "/layrs: unknown key \"layrs\""},
      {controller(R"("layers": [ { "states": [ { "name": "Idle", "clip": "missing" } ] } ])"),
       "/layers/0/states/0/clip: clip \"missing\": no file animations/clips/missing.json"},
      {controller(R"("layers": [ { "states": [ { "name": "Idle", "clip": 3 } ] } ])"),
       "/layers/0/states/0/clip: expected a string, got an integer"},
      {controller(R"("layers": [ { "states": [ )" + state + ", " + state + " ] } ]"),
       "/layers/0/states/1/name: a second state named \"Idle\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "defaultState": "Walk" } ])"),
       "/layers/0/defaultState: unknown state \"Walk\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [
         { "from": "Idle", "to": "Walk", "hasExitTime": true } ] } ])"),
       "/layers/0/transitions/0/to: unknown state \"Walk\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [
         { "from": "Walk", "to": "Idle", "hasExitTime": true } ] } ])"),
       "/layers/0/transitions/0/from: unknown state \"Walk\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [ { "from": "Any", "to": "Idle",
         "conditions": [ { "parameter": "Jump", "mode": "if" } ] } ] } ])"),
       "/layers/0/transitions/0/conditions/0/parameter: unknown parameter \"Jump\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [ { "from": "Any", "to": "Idle",
         "conditions": [ { "parameter": "Run", "mode": "greater", "value": 1 } ] } ] } ])"),
       "/layers/0/transitions/0/conditions/0/mode: mode \"greater\" does not fit bool parameter \"Run\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [ { "from": "Any", "to": "Idle",
         "conditions": [ { "parameter": "Speed", "mode": "less" } ] } ] } ])"),
       "/layers/0/transitions/0/conditions/0/value: missing"},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [ { "from": "Any", "to": "Idle",
         "conditions": [ { "parameter": "Speed", "mode": "about", "value": 1 } ] } ] } ])"),
       "/layers/0/transitions/0/conditions/0/mode: unknown mode \"about\""},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [ { "from": "Idle", "to": "Idle" } ] } ])"),
       "/layers/0/transitions/0: a transition without conditions needs hasExitTime"},
      {controller(R"("layers": [ { "states": [ )" + state + R"( ], "transitions": [
         { "from": "Idle", "to": "Idle", "hasExitTime": true, "duration": -1 } ] } ])"),
       "/layers/0/transitions/0/duration: must be at least 0"},
      {R"({ "parameters": [ { "name": "Run", "type": "string" } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
       "/parameters/0/type: unknown parameter type \"string\""},
      {R"({ "parameters": [ { "name": "Speed", "type": "float", "default": true } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
       "/parameters/0/default: a float default is a number, got a boolean"},
      {R"({ "parameters": [ { "name": "N", "type": "int", "default": 1.5 } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
       "/parameters/0/default: an int default is an integer, got a number"},
      {R"({ "parameters": [ { "name": "N", "type": "int", "default": 4294967296 } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
       "/parameters/0/default: an int default is at most 2147483647 either way"},
      {R"({ "parameters": [ { "name": "Speed", "type": "float", "default": -1e39 } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
       "/parameters/0/default: a float default is at most 3.4e38 either way"},
      {R"({ "parameters": [ { "name": "A", "type": "bool" }, { "name": "A", "type": "trigger" } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
       "/parameters/1/name: a second parameter named \"A\""},
      {R"({ "layers": [ { "states": [ { "name": "Any" } ] } ] })", "/layers/0/states/0/name: \"Any\" cannot name a state"},
      {R"({ "layers": [ { "states": [ { "name": "A", "speed": -2 } ] } ] })", "/layers/0/states/0/speed: must be at least 0"},
  };
  // Each row replaces the same file, so just one broken controller is in the folder at a time.
  for (const auto& c : cases) {
    Write("animations/controllers/Bad.json", c[0]);
    auto problems = Validate();
    // rfind with position 0 can match only at the start of the line, so it acts as a "starts with"
    // test on the file name. One matching line is enough: a row still passes when the same mistake
    // causes further problems.
    bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.rfind("animations/controllers/Bad.json: ", 0) == 0 && p.find(c[1]) != std::string::npos;
    });
    EXPECT_TRUE(found) << "want: " << c[1] << "\ngot:" << Joined(problems);
    // The loader refuses the file with the same first problem.
    Assets fresh{DataPaths(root_)};
    // Loaded through an Assets made for this row, so nothing held from an earlier row's Bad.json
    // can answer the request.
    auto bad = fresh.Get<AnimatorController>("Bad");
    EXPECT_EQ(bad.value_or(nullptr), nullptr) << c[1];
    // The error is read only when loading failed. If the load wrongly succeeds the text stays
    // empty, and the search below fails as well.
    std::string error = bad ? "" : bad.error().ToString();
    EXPECT_NE(error.find("animations/controllers/Bad.json: "), std::string::npos) << error;
  }
}

TEST_F(AnimDataTest, BrokenClipsNameFileAndPath) {
  // A key is its time followed by the values, so [0, 1, 2] gives two values, one short of what
  // localPosition takes. In /curves/0/keys/1/1 the last 1 is the place inside the key: place 0 is
  // the time, so this is the first value. localScale and RectTransform.scale on the same path
  // count as one target, which makes the second curve a duplicate. Problems that concern the file
  // as a whole, such as a key past the length, are reported at "/".
  const BrokenFile cases[] = {
      {R"({ "length": 1, "curves": [ { "property": "localColour", "keys": [[0, 1]] } ] })",
       "/curves/0/property: unknown property \"localColour\" (one of: localPosition, localRotation, localScale, "
       "RectTransform.scale, Image.color, Image.alpha, active)"},
      {R"({ "length": 1, "curves": [ { "property": "localPosition", "keys": [[0, 1, 2]] } ] })",
       "/curves/0/keys/0: localPosition takes 3 values per key, got 2"},
      {R"({ "length": 1, "curves": [ { "property": "Image.color", "keys": [[0, 1, 2]] } ] })",
       "/curves/0/keys/0: Image.color takes 3 or 4 values per key, got 2"},
      {R"({ "length": 1, "curves": [ { "property": "Image.alpha", "keys": [[0, 1, 1]] } ] })",
       "/curves/0/keys/0: Image.alpha takes 1 value per key, got 2"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [[0, 1], [0.5, "big"]] } ] })",
       "/curves/0/keys/1/1: expected a number, got a string"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [[0, 1], [0.5, 1e300]] } ] })",
       "/curves/0/keys/1/1: a value is at most 3.4e38 either way"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [[0.5, 1], [0.2, 2]] } ] })",
       "/curves/0/keys/1: key time 0.2 comes before the previous key's 0.5"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [[-1, 1]] } ] })",
       "/curves/0/keys/0: key time must be at least 0"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [ 1 ] } ] })",
       "/curves/0/keys/0: a key is [time, value...]"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [] } ] })",
       "/curves/0/keys: a curve needs at least one key"},
      {R"({ "length": 1, "curves": [ { "property": "localScale" } ] })", "/curves/0/keys: missing"},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [[0, 1]] },
                                    { "property": "RectTransform.scale", "keys": [[0, 1]] } ] })",
       "/curves/1/property: a second curve for RectTransform.scale of \"\""},
      {R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [[2, 1]] } ] })",
       "/: a key or event at 2 s lies past the clip's length of 1 s"},
      {R"({ "length": 0, "curves": [] })", "/length: must be greater than 0"},
      {R"({ "length": "long" })", "/length: expected a number, got a string"},
      {R"({ "curves": [] })", "/: no length given and no key or event after time 0"},
      {R"({ "length": 1, "events": [ { "time": 0.5 } ] })", "/events/0/function: missing"},
      {R"({ "length": 1, "events": [ { "time": 0.5, "function": "" } ] })", "/events/0/function: an event needs a function name"},
      {R"({ "length": 1, "events": [ { "function": "Step" } ] })", "/events/0/time: missing"},
      {R"({ "length": 1, "lop": true })", "/lop: unknown key \"lop\""},
      {R"({ "length": 1, "loop": 1 })", "/loop: expected true or false, got an integer"},
  };
  // The valid good.json from SetUp stays beside bad.json, so the file name check below also keeps
  // the two apart.
  for (const BrokenFile& c : cases) {
    Write("animations/clips/bad.json", c.json);
    auto problems = Validate();
    bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.rfind("animations/clips/bad.json: ", 0) == 0 && p.find(c.problem) != std::string::npos;
    });
    EXPECT_TRUE(found) << "want: " << c.problem << "\ngot:" << Joined(problems);
  }
}

TEST_F(AnimDataTest, ValidDataPassesAndLengthDefaultsToTheLastKey) {
  // The subfolder becomes part of the asset name, "enemy/Walk". No length is given: the last key
  // is at 0.8 s and the event at 0.4 s, so the clip must come out 0.8 s long. The comment inside
  // the JSON is part of the test.
  Write("animations/clips/enemy/Walk.json", R"({ "loop": true, // comments are allowed
    "curves": [ { "path": "Model/Leg", "property": "localRotation", "keys": [ [0, 0, 0, 0], [0.8, 30, 0, 0] ] } ],
    "events": [ { "time": 0.4, "function": "Step" } ] })");
  // Walk names both a parameter and a state, which is no clash. The transition has no exit time
  // and is still valid because it has a condition.
  Write("animations/controllers/enemy/Soldier.json", R"({
    "parameters": [ { "name": "Walk", "type": "bool", "default": true } ],
    "layers": [ { "states": [ { "name": "Stand", "clip": "good" }, { "name": "Walk", "clip": "enemy/Walk" } ],
                  "transitions": [ { "from": "Stand", "to": "Walk", "duration": 0.2,
                                     "conditions": [ { "parameter": "Walk", "mode": "if" } ] } ] } ] })");
  auto problems = Validate();
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  // assets_ was made in SetUp, before these files were written, so this also shows that a file is
  // looked up when it is asked for.
  auto walk = assets_->Get<AnimationClip>("enemy/Walk");
  // Must be an ASSERT: the next lines dereference the result.
  ASSERT_TRUE(walk) << walk.error().ToString();
  EXPECT_FLOAT_EQ((*walk)->length, 0.8f);
  auto soldier = assets_->Get<AnimatorController>("enemy/Soldier");
  ASSERT_TRUE(soldier) << soldier.error().ToString();
  // Compares pointers, not contents: the clip reached through the controller and the one fetched
  // by name must be the same object.
  EXPECT_EQ((*soldier)->layers[0].states[1].clip, *walk) << "clips are shared assets";
}

TEST_F(AnimDataTest, ComponentsLoadTheirAssetsFromScenes) {
  Write("animations/controllers/door.json",
        R"({ "layers": [ { "states": [ { "name": "Shut", "clip": "good" } ] } ] })");
  // Write creates the parent folder of each file it writes, but nothing is written to templates,
  // so that folder has to be made by hand.
  fs::create_directories(root_ / "templates");
  // Covers a single asset field, a list of assets and plain values next to them. The objects are
  // read back below by their order in this file: Door is 0 and Badge is 1.
  Write("scenes/Test.json", R"({ "objects": [
    { "name": "Door", "components": [ { "type": "Animator", "controller": "door", "speed": 2 } ] },
    { "name": "Badge", "components": [ { "type": "Animation", "clip": "good", "clips": ["good"],
                                         "playAutomatically": false, "wrapMode": "ClampForever" } ] } ] })");
  DataLoader loader(world, DataPaths(root_));
  auto scene = loader.LoadScene("Test");
  ASSERT_TRUE(scene) << scene.error().Joined().ToString();
  std::vector<GameObject*> roots = *scene;
  auto* animator = roots[0]->GetComponent<Animator>();
  ASSERT_TRUE(animator && animator->controller);
  EXPECT_EQ(animator->controller->name, "door");
  EXPECT_FLOAT_EQ(animator->speed, 2);
  auto* animation = roots[1]->GetComponent<Animation>();
  ASSERT_TRUE(animation && animation->clip);
  // The default clip and the list are separate fields: naming "good" in both leaves one entry in
  // the list.
  EXPECT_EQ(animation->clips.size(), 1u);
  EXPECT_EQ(animation->wrapMode, AnimationWrapMode::ClampForever);
  // The first load's objects are deleted before the scene file is rewritten and loaded a second
  // time.
  for (GameObject* r : roots) world.DeleteDormant(r);

  // Rewrites the file under the same name and reuses the loader, so the second LoadScene has to
  // read the file again to see the missing controller.
  Write("scenes/Test.json",
        R"({ "objects": [ { "name": "Door", "components": [ { "type": "Animator", "controller": "nope" } ] } ] })");
  auto refused = loader.LoadScene("Test");
  EXPECT_FALSE(refused);
  // Stays empty if the scene loads after all; the ASSERT below then stops the test before
  // errors[0] is touched.
  std::vector<std::string> errors = refused ? std::vector<std::string>{} : refused.error().Lines();
  ASSERT_FALSE(errors.empty());
  // The path leads from the scene to the component's field, and the text after it names the file
  // that was looked for, so both ends of the broken reference show.
  EXPECT_NE(errors[0].find("/objects/0/components/0/controller: \"nope\": no file animations/controllers/nope.json"),
            std::string::npos)
      << errors[0];
}

}  // namespace
}  // namespace animtest
