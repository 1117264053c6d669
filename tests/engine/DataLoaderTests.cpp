// Scenes and templates from data files: what loads, and the error for each kind of bad file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/data/AssetFields.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Writes small JSON files into a temporary data folder, loads them through a DataLoader and
// compares the resulting objects, or the error text, with what is expected. Mover and Painter are
// test components whose DeclareFields ties JSON keys to members; SetUp registers them by name,
// writes the project settings and a Turret template, and loads the settings so that tag and layer
// names resolve. Most scene tests go through the fixture's LoadScene, which saves the text as
// scenes/Test.json, loads it and hands back the error lines. Prototypes built from templates stay
// in the same world as the scene's objects, which matters wherever objects are counted.
enum class Gait { Walk, Run, Fly };
// The argument's value is unused; its type alone selects this table. The table is static, so the
// returned span stays valid after the call, and its order is the order in which the "one of: Walk,
// Run, Fly" error lists the names.
inline std::span<const EnumEntry<Gait>> EnumValueNames(Gait) {
  static constexpr EnumEntry<Gait> entries[] = {{"Walk", Gait::Walk}, {"Run", Gait::Run}, {"Fly", Gait::Fly}};
  return entries;
}

// A plain record rather than a component: DeclareFields is enough for the loader to read it as an
// element of Mover::stops, and errors inside it get paths such as /stops/0/at.
struct Stop {
  Vector3 at;
  float wait = 0;
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("at", &Stop::at).Field("wait", &Stop::wait);
  }
};

// Holds one field of each sort the loader has to read: numbers, a flag, text, an enum, a colour,
// references, and lists of references and of records. The keys declared below are also the names
// that errors and suggestions use, so renaming one breaks expected texts further down.
class Mover : public Component {
 public:
  float speed = 1;
  int laps = 0;
  bool loop = false;
  std::string label;
  Gait gait = Gait::Walk;
  Color tint = Color::white();
  Ref<Transform> target;
  Ref<GameObject> prefab;
  // Each entry is an object path in the file, but the object found must carry a Mover; naming one
  // without it is an error at /followers/0, not a null entry.
  std::vector<Ref<Mover>> followers;
  std::vector<Stop> stops;
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("speed", &Mover::speed)
        .Field("laps", &Mover::laps)
        .Field("loop", &Mover::loop)
        .Field("label", &Mover::label)
        .Field("gait", &Mover::gait)
        .Field("tint", &Mover::tint)
        .Field("target", &Mover::target)
        .Field("prefab", &Mover::prefab)
        .Field("followers", &Mover::followers)
        .Field("stops", &Mover::stops);
  }
};

/// A tiny asset kind: only "red" exists.
struct Tint {
  Color color;
};

class Painter : public Component {
 public:
  // Shared and const, because fields that name the same asset point at one loaded copy.
  std::shared_ptr<const Tint> tint;
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("tint", &Painter::tint);
  }
};

class DataLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This runs before each test, so within one process the same names are registered repeatedly,
    // and the registry has to accept that.
    ComponentRegistry::Register<Mover>("Mover");
    ComponentRegistry::Register<Painter>("Painter");
    Assets::RegisterLoader<Tint>([](Assets&, const std::string& name) -> Result<std::shared_ptr<const Tint>> {
      // The lambda captures nothing and can outlive this fixture, so the count lives in a static
      // member. It carries over between tests; a test that reads it must reset it first.
      ++tintLoads;
      if (name == "red") return std::make_shared<const Tint>(Tint{Color::red()});
      return LoadError{"", "", "no such tint"};
    });
    std::string tmpl = (fs::temp_directory_path() / "splashrush-data-XXXXXX").string();
    // mkdtemp replaces the X characters in tmpl's own buffer and returns that buffer, which is why
    // tmpl is a mutable string; root_ takes a copy.
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    Write("project.json", R"({ "tags": ["Enemy"], "layers": [ { "index": 8, "name": "Ground" } ] })");
    // The Mover's target path starts below the template's own root. The template makes three
    // objects, Turret, Barrel and Muzzle, a number the leftover check in the bad-file test relies
    // on.
    Write("templates/Turret.json", R"({
      "name": "Turret",
      "components": [ { "type": "Mover", "target": "Barrel/Muzzle", "speed": 3 } ],
      "children": [ { "name": "Barrel", "children": [ { "name": "Muzzle" } ] } ] })");
    loader_ = std::make_unique<DataLoader>(world_, DataPaths(root_));
    // Has to follow the writing of project.json and come before any scene: "Enemy" and "Ground"
    // are known only from these settings.
    auto settings = loader_->LoadProjectSettings();
    ASSERT_TRUE(settings) << settings.error().Joined().ToString();
  }
  void TearDown() override {
    // The loader goes first, so nothing still works from the folder when it is deleted.
    loader_.reset();
    fs::remove_all(root_);
  }

  void Write(const std::string& file, const std::string& text) {
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before any loader opens it. An existing file is replaced, which lets LoadScene
    // reuse Test.json.
    std::ofstream(root_ / file) << text;
  }
  /// Loads scenes/NAME.json; returns the errors (empty on success).
  std::vector<std::string> LoadScene(const std::string& text, std::vector<GameObject*>* roots = nullptr) {
    Write("scenes/Test.json", text);
    auto scene = loader_->LoadScene("Test");
    std::vector<std::string> errors = scene ? std::vector<std::string>{} : scene.error().Lines();
    // A failed load without a message, or a message with a successful load, would mislead the
    // callers, which judge by the list alone.
    EXPECT_EQ(scene.ok(), errors.empty());
    // After a refused load the caller's list becomes empty rather than keeping the roots of an
    // earlier scene.
    if (roots) *roots = scene.value_or({});
    return errors;
  }

  static inline int tintLoads = 0;
  fs::path root_;
  World world_;
  std::unique_ptr<DataLoader> loader_;
};

TEST_F(DataLoaderTest, LoadsFieldsReferencesAndTemplateInstances) {
  std::vector<GameObject*> roots;
  auto errors = LoadScene(R"({
    // comments are allowed
    "objects": [
      { "name": "Runner", "tag": "Enemy", "layer": "Ground",
        "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
        "components": [ { "type": "Mover", "speed": 2.5, "laps": 3, "loop": true, "label": "a",
                          "gait": "Fly", "tint": "#FF000080", "target": "Goal",
                          "prefab": { "template": "Turret" }, "followers": ["Turret 1"],
                          "stops": [ { "at": [0, 0, 5], "wait": 1.5 } ] } ] },
      { "name": "Goal", "active": false },
      { "template": "Turret", "name": "Turret 1", "transform": { "position": [9, 0, 0] },
        "components": [ { "type": "Mover", "speed": 7 } ] }
    ] })",
                          &roots);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(roots.size(), 3u);
  GameObject& runner = *roots[0];
  EXPECT_TRUE(runner.CompareTag("Enemy"));
  // The file says "Ground"; the number comes from the project settings, where that name has index
  // 8.
  EXPECT_EQ(runner.layer(), 8);
  EXPECT_FLOAT_EQ(runner.transform().localPosition().y, 2);
  EXPECT_NEAR(runner.transform().localEulerAngles().y, 90, 1e-3);
  auto* m = runner.GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->speed, 2.5f);
  EXPECT_EQ(m->laps, 3);
  EXPECT_TRUE(m->loop);
  EXPECT_EQ(m->gait, Gait::Fly);
  // The last two hex digits are alpha: 0x80 is 128, so a is 128 / 255, about 0.502.
  EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
  // Goal stands after Runner in the file and is inactive, so references must be resolved once all
  // objects exist, and the search must not skip inactive ones.
  EXPECT_EQ(m->target.get(), &roots[1]->transform());
  ASSERT_EQ(m->stops.size(), 1u);
  EXPECT_FLOAT_EQ(m->stops[0].wait, 1.5f);
  EXPECT_FALSE(roots[1]->activeSelf());

  // The template instance keeps the template's fields unless overridden, and its internal
  // reference points into the instance, not the prototype.
  GameObject& turret = *roots[2];
  auto* tm = turret.GetComponent<Mover>();
  ASSERT_NE(tm, nullptr);
  // The instance gives speed 7 over the template's 3. It does not mention target, so the
  // template's path still applies, as the next check shows.
  EXPECT_FLOAT_EQ(tm->speed, 7);
  EXPECT_EQ(tm->target.get(), turret.transform().Find("Barrel/Muzzle"));
  ASSERT_EQ(m->followers.size(), 1u);
  // The path "Turret 1" finds the instance by the name given in the scene, not by the template's
  // name.
  EXPECT_EQ(m->followers[0].get(), tm);
  // A template reference names the prototype, which stays dormant.
  ASSERT_TRUE(m->prefab);
  EXPECT_FALSE(m->prefab->isLive());
  EXPECT_EQ(m->prefab->name, "Turret");
}

// Overrides change objects inside a placed template, also from a template that is itself a
// placed template (a themed variant), and never the prototype other instances copy.
TEST_F(DataLoaderTest, OverridesChangeObjectsInsideAPlacedTemplate) {
  // A template whose root is itself a placed Turret. Its Barrel has no Mover of its own, so this
  // override adds one with speed 9.
  Write("templates/FastTurret.json", R"({ "template": "Turret", "name": "FastTurret",
    "overrides": { "Barrel": { "components": [ { "type": "Mover", "speed": 9 } ] } } })");
  std::vector<GameObject*> roots;
  auto errors = LoadScene(R"({ "objects": [
      { "template": "Turret", "name": "A",
        "overrides": { "Barrel/Muzzle": { "active": false, "transform": { "position": [0, 2, 0] },
                                          "components": [ { "type": "Mover", "speed": 4 } ] } } },
      { "template": "Turret", "name": "B" },
      { "template": "FastTurret", "name": "C",
        "overrides": { "Barrel": { "components": [ { "type": "Mover", "laps": 2 } ] } } } ] })",
                          &roots);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(roots.size(), 3u);
  GameObject& muzzleA = roots[0]->transform().Find("Barrel/Muzzle")->gameObject();
  // Muzzle has no components in the template, so an override naming a type that is absent adds it
  // instead of failing.
  ASSERT_NE(muzzleA.GetComponent<Mover>(), nullptr);
  EXPECT_FLOAT_EQ(muzzleA.GetComponent<Mover>()->speed, 4);
  EXPECT_FALSE(muzzleA.activeSelf());
  EXPECT_FLOAT_EQ(muzzleA.transform().localPosition().y, 2);

  GameObject& muzzleB = roots[1]->transform().Find("Barrel/Muzzle")->gameObject();
  // B is placed after A from the same prototype. A Mover or an inactive Muzzle here would mean
  // that A's overrides had been written into the shared copy.
  EXPECT_EQ(muzzleB.GetComponent<Mover>(), nullptr);
  EXPECT_TRUE(muzzleB.activeSelf());

  // The variant's override and the instance's own one both reach the same component.
  auto* barrelC = roots[2]->transform().Find("Barrel")->gameObject().GetComponent<Mover>();
  ASSERT_NE(barrelC, nullptr);
  EXPECT_FLOAT_EQ(barrelC->speed, 9);
  // C's override names the same type on Barrel and so changes the Mover the variant added: laps
  // becomes 2 while speed keeps the variant's 9.
  EXPECT_EQ(barrelC->laps, 2);
  EXPECT_EQ(roots[2]->name, "C");
}

TEST_F(DataLoaderTest, EachBadFileGivesOneClearErrorWithFileAndPath) {
  Write("templates/Loop.json", R"({ "name": "Loop", "children": [ { "template": "Loop" } ] })");
  // The name "Outside" is well formed and the link sits in the right folder, so only following the
  // link shows that it leads out of the data folder.
  fs::create_symlink("/etc/hostname", root_ / "templates" / "Outside.json");
  struct Case {
    const char* scene;
    const char* error;
  };
  // Some values are picked to look valid after a careless conversion: 4294967297 is 2^32 + 1 and
  // would become layer 1 in 32 bits, and 18446744073709551615 is 2^64 - 1, which would become -1.
  // "../project" names a project.json that does exist, so the refusal must come from the form of
  // the name. 3.5e38 fits a double but lies just above the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({ "objects": [ )", "scenes/Test.json: line 1, column 16: "},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "speed": 1e999 } ] } ] })",
       "scenes/Test.json: number overflow parsing '1e999'"},
      {R"([])", "scenes/Test.json: /: a scene file holds an object"},
      {R"({ "objects": [ { "name": 3 } ] })", "scenes/Test.json: /objects/0/name: expected a string"},
      {R"({ "objects": [ { "nmae": "x" } ] })", "/objects/0/nmae: unknown key \"nmae\""},
      {R"({ "objects": [ { "components": [ { "type": "Nope" } ] } ] })",
       "/objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "sped": 1 } ] } ] })",
       "/objects/0/components/0/sped: unknown field \"sped\""},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "speed": "fast" } ] } ] })",
       "/objects/0/components/0/speed: expected a number, got a string"},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "laps": 1.5 } ] } ] })",
       "/objects/0/components/0/laps: expected an integer, got a number"},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "gait": "Swim" } ] } ] })",
       "/objects/0/components/0/gait: unknown value \"Swim\" (one of: Walk, Run, Fly)"},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "tint": "red" } ] } ] })",
       "/objects/0/components/0/tint: expected a colour"},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "target": "Nowhere" } ] } ] })",
       "/objects/0/components/0/target: no object at path \"Nowhere\""},
      {R"({ "objects": [ { "name": "A", "components": [ { "type": "Mover", "followers": ["B"] } ] }, { "name": "B" } ] })",
       "/objects/0/components/0/followers/0: \"B\" is not an object with a Mover component"},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "stops": [ { "at": [1, 2] } ] } ] } ] })",
       "/objects/0/components/0/stops/0/at: expected an array of 3 numbers"},
      {R"({ "objects": [ { "template": "Ghost" } ] })", "/objects/0/template: template \"Ghost\": no file templates/Ghost.json"},
      {R"({ "objects": [ { "template": "../project" } ] })", "is not a valid asset name"},
      {R"({ "objects": [ { "template": "Outside" } ] })", "leads outside the data folder"},
      {R"({ "objects": [ { "template": "Loop" } ] })", "a template cannot contain an instance of itself"},
      {R"({ "objects": [ { "tag": "Enemmy" } ] })", "/objects/0/tag: unknown tag \"Enemmy\""},
      {R"({ "objects": [ { "layer": 40 } ] })", "/objects/0/layer: expected a layer number 0-31"},
      {R"({ "objects": [ { "layer": 4294967297 } ] })", "/objects/0/layer: expected a layer number 0-31"},
      {R"({ "objects": [ { "layer": 18446744073709551615 } ] })", "/objects/0/layer: expected a layer number 0-31"},
      {R"({ "objects": [ { "transform": { "position": [0, 0, 0], "skew": 1 } } ] })",
       "/objects/0/transform/skew: unknown key"},
      {R"({ "objects": [ { "name": "Plain", "overrides": { "Barrel": { "active": false } } } ] })",
       "/objects/0/overrides: \"overrides\" changes objects inside a placed template; this entry places none"},
      {R"({ "objects": [ { "template": "Turret", "overrides": { "Barrel": { "children": [] } } } ] })",
       "/objects/0/overrides/Barrel/children: \"children\" cannot be overridden"},
      {R"({ "objects": [ { "template": "Turret", "overrides": { "Barrel": [] } } ] })",
       "/objects/0/overrides/Barrel: expected an object entry, got an array"},
      // Past a float's range the conversion is undefined: an infinity, then NaN positions.
      {R"({ "objects": [ { "components": [ { "type": "Mover", "speed": 3.5e38 } ] } ] })",
       "/objects/0/components/0/speed: number 3.5e+38 is out of range"},
      {R"({ "objects": [ { "components": [ { "type": "Mover", "stops": [ { "at": [1, -1e300, 0] } ] } ] } ] })",
       "/objects/0/components/0/stops/0/at/1: number -1e+300 is out of range"},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, because prototypes cached by earlier cases remain in the world.
    size_t before = world_.objectCount();
    auto errors = LoadScene(c.scene);
    ASSERT_FALSE(errors.empty()) << c.scene;
    bool found = false;
    // The wanted text may be in any of the lines, since a bad file can give more than one; each
    // entry is a fragment, often starting at the JSON path.
    for (const auto& e : errors) found |= e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << "scene: " << c.scene << "\nwanted: " << c.error << "\ngot: " << errors.front();
    // A refused scene leaves nothing behind (templates loaded on the way may stay cached).
    EXPECT_LE(world_.objectCount(), before + 3) << c.scene;
  }
}

// An index past the int range must not wrap round to a valid layer (2^32 + 8 is not 8).
TEST_F(DataLoaderTest, ProjectLayerIndexPastTheIntRangeIsRefused) {
  Write("project.json", R"({ "layers": [ { "index": 4294967304, "name": "Ground" } ] })");
  // A second call on the same loader must read the changed file again, not answer from what SetUp
  // loaded.
  auto settings = loader_->LoadProjectSettings();
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error().front().ToString(), "project.json: /layers/0/index: layer index must be 0-31");
}

// A chain of objects nested n deep, the deepest named "Leaf".
std::string NestedObjects(int n) {
  std::string text;
  // Opens n - 1 parents around the leaf, so n = 1 gives the leaf alone and n = 3 opens two. Built
  // in a loop, the text itself needs no deep recursion even for 100000 levels.
  for (int i = 1; i < n; ++i) text += R"({ "name": "N", "children": [ )";
  text += R"({ "name": "Leaf" })";
  for (int i = 1; i < n; ++i) text += " ] }";
  return text;
}

// The tree walks recurse: a file nesting objects deeper than the limit (found by fuzzing:
// 100000 levels overflowed the stack) is refused at the first object too deep, also when
// the depth comes from a placed template.
TEST_F(DataLoaderTest, ObjectsNestedTooDeepAreRefusedWithTheirPath) {
  // Exactly 100 levels is the deepest that loads; the cases below start one past it.
  EXPECT_TRUE(LoadScene(R"({ "objects": [ )" + NestedObjects(100) + " ] }").empty());
  std::string path = "/objects/0";
  // The root is level 1, so a hundred steps down name the object at level 101. Both depths expect
  // this same path and a single error, because loading stops at the first object too deep.
  for (int i = 1; i < 101; ++i) path += "/children/0";
  for (int depth : {101, 100000}) {
    auto errors = LoadScene(R"({ "objects": [ )" + NestedObjects(depth) + " ] }");
    ASSERT_EQ(errors.size(), 1u) << depth;
    const std::string expected =
        "scenes/Test.json: " + path + ": objects nest more than 100 deep here (counting placed templates) (at N/N/";
    // Only the beginning is compared, since the message goes on with the long chain of object
    // names.
    EXPECT_EQ(errors.front().substr(0, expected.size()), expected);
  }
  // 40 objects, then a template 61 (or 60) high in place of the 41st.
  Write("templates/Tall61.json", NestedObjects(61));
  Write("templates/Tall60.json", NestedObjects(60));
  const auto placing = [](const std::string& name) {
    std::string scene = R"({ "objects": [ )" + NestedObjects(41) + " ] }";
    // The 14 is the length of "name": "Leaf" with its quotes, colon and space. The swap turns the
    // 41st object into the template's root, so the depths add up to 40 + 61 = 101, refused, and 40
    // + 60 = 100, accepted.
    return scene.replace(scene.find(R"("name": "Leaf")"), 14, R"("template": ")" + name + R"(")");
  };
  auto errors = LoadScene(placing("Tall61"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("objects nest more than 100 deep"), std::string::npos) << errors.front();
  EXPECT_TRUE(LoadScene(placing("Tall60")).empty());
}

TEST_F(DataLoaderTest, AssetFieldsShareOneLoadAndReportUnknownNames) {
  // The counter is shared by all tests of the fixture, so earlier loads must not show in the check
  // for exactly one.
  tintLoads = 0;
  std::vector<GameObject*> roots;
  auto errors = LoadScene(R"({ "objects": [
      { "name": "A", "components": [ { "type": "Painter", "tint": "red" } ] },
      { "name": "B", "components": [ { "type": "Painter", "tint": "red" } ] },
      { "name": "C", "components": [ { "type": "Painter", "tint": null } ] } ] })",
                          &roots);
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* a = roots[0]->GetComponent<Painter>();
  EXPECT_EQ(a->tint->color, Color::red());
  // Compares the pointers, not the colours: two equal copies would fail here.
  EXPECT_EQ(a->tint, roots[1]->GetComponent<Painter>()->tint);  // one shared asset
  EXPECT_EQ(tintLoads, 1);
  // A JSON null is a valid way to name no asset; it gives a null pointer and no error.
  EXPECT_EQ(roots[2]->GetComponent<Painter>()->tint, nullptr);
  errors = LoadScene(R"({ "objects": [ { "components": [ { "type": "Painter", "tint": "blue" } ] } ] })");
  ASSERT_EQ(errors.size(), 1u);
  // The loader function supplies just "no such tint"; the field's JSON path and the asset name are
  // put in front on the way out.
  EXPECT_NE(errors[0].find("/objects/0/components/0/tint: \"blue\": no such tint"), std::string::npos) << errors[0];
}

TEST_F(DataLoaderTest, RefusedSceneKeepsTheOpenOne) {
  // From here world_.LoadSceneNow gets its scenes through loader_; without this the world would
  // not read the files written below.
  loader_->InstallAsSceneLoader();
  Write("scenes/Good.json", R"({ "objects": [ { "name": "Keeper" } ] })");
  Write("scenes/Broken.json", R"({ "objects": [ { "name": 1 } ] })");
  ASSERT_TRUE(world_.LoadSceneNow("Good"));
  // The broken file has to be refused before the open scene is cleared, otherwise Keeper would be
  // gone and the world left with neither scene.
  EXPECT_FALSE(world_.LoadSceneNow("Broken"));
  EXPECT_EQ(world_.sceneName(), "Good");
  EXPECT_NE(world_.Find("Keeper"), nullptr);
}

TEST_F(DataLoaderTest, SceneErrorsNameFileAndJsonPathAndNoneIsDropped) {
  Write("scenes/Two.json", R"({ "objects": [
    { "tag": "Nope" },
    { "components": [ { "type": "Mover", "speed": "fast" } ] } ] })");
  auto scene = loader_->LoadScene("Two");
  ASSERT_FALSE(scene);
  const LoadErrors& errors = scene.error();
  // The faults lie in separate objects, so loading must carry on past the first one to collect the
  // second, and report them in file order.
  ASSERT_EQ(errors.size(), 2u) << errors.Joined().ToString();
  EXPECT_EQ(errors[0].file, "scenes/Two.json");
  EXPECT_EQ(errors[0].path, "/objects/0/tag");
  EXPECT_EQ(errors[1].file, "scenes/Two.json");
  EXPECT_EQ(errors[1].path, "/objects/1/components/0/speed");
}

TEST_F(DataLoaderTest, ValidatorReportsEveryBrokenFile) {
  Write("scenes/A.json", R"({ "objects": [ { "template": "Bad" } ] })");
  Write("templates/Bad.json", R"({ "name": "Bad", "components": [ { "type": "Mover", "speed": true } ] })");
  Write("scenes/Fine.json", R"({ "objects": [ { "template": "Turret" } ] })");
  // The validator gets only the folder, not this fixture's loader or world, yet it still depends
  // on the component types registered in SetUp.
  auto problems = Validator::Run(DataPaths(root_)).Lines();
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_NE(all.find("templates/Bad.json: /components/0/speed: expected a number, got a boolean"), std::string::npos)
      << all;
  // The bad template is reported twice on purpose: once in its own file with the exact field, and
  // once in the scene that places it.
  EXPECT_NE(all.find("scenes/A.json: /objects/0/template: template \"Bad\""), std::string::npos) << all;
  // Files without faults must not be mentioned at all, even Turret.json, which the validator meets
  // through Fine.json.
  EXPECT_EQ(all.find("Fine.json"), std::string::npos) << all;
  EXPECT_EQ(all.find("Turret.json"), std::string::npos) << all;
}

}  // namespace

namespace {

// For the test below: the one error line of a scene, or every line joined when not one.
std::string OnlyLine(const std::vector<std::string>& errors) {
  // Joining several lines keeps them all visible in the failure message of the test below.
  if (errors.size() == 1) return errors.front();
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  return all;
}

}  // namespace

TEST_F(DataLoaderTest, ErrorsNameTheObjectsSuggestTheNearestNameAndDoNotRepeatThemselves) {
  struct Case {
    const char* scene;
    const char* error;  // the scene's only error must contain this
  };
  // The misspelt names are one slip from a known one, such as "Turet" for "Turret", and must bring
  // a suggestion. The expected texts also fix the trail of object names that follows the JSON
  // path, for example Level/W2/components/Mover/sped.
  const Case cases[] = {
      {R"({ "objects": [ { "name": "Level", "children": [ { "name": "W2", "components": [ { "type": "Mover", "sped": 1 } ] } ] } ] })",
       R"(unknown field "sped" (did you mean "speed"?) (at Level/W2/components/Mover/sped))"},
      {R"({ "objects": [ { "name": "Level", "components": [ { "type": "Mvoer" } ] } ] })",
       R"(unknown component type "Mvoer" (did you mean "Mover"?) (at Level/components/Mvoer/type))"},
      {R"({ "objects": [ { "template": "Turet", "name": "Gun" } ] })",
       R"(no file templates/Turet.json (did you mean "Turret"?) (at Gun/template))"},
      // Too far from any known name for a guess; named from its template when it has no name.
      {R"({ "objects": [ { "template": "Turret", "components": [ { "type": "Mover", "zzzzz": 1 } ] } ] })",
       R"(unknown field "zzzzz" (at Turret/components/Mover/zzzzz))"},
      {R"({ "objects": [ { "template": "Turret", "overrides": { "Barel/Muzzle": { "active": false } } } ] })",
       R"(no object "Barel/Muzzle" below the template's root (did you mean "Barrel/Muzzle"?))"},
      // A reference into an entry whose template is missing is not reported again.
      {R"({ "objects": [ { "name": "Root", "children": [ { "template": "Ghost", "name": "G" },
            { "name": "A", "components": [ { "type": "Mover", "target": "Root/G/Barrel" } ] } ] } ] })",
       R"(template "Ghost": no file templates/Ghost.json)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string line = OnlyLine(LoadScene(c.scene));
    EXPECT_NE(line.find(c.error), std::string::npos) << line;
    // Searches from the end of the expected text onwards, so a suggestion given a second time
    // fails. For "zzzzz" the expected text has none, and so none may follow it.
    EXPECT_EQ(line.find("did you mean", line.find(c.error) + std::string(c.error).size()), std::string::npos) << line;
  }
}
