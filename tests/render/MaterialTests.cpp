// Materials, textures and mesh assets from a data folder: property kinds, errors naming
// the file and JSON path, shared assets against per-renderer instances.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterRender.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A 2 × 1 PNG: red on the left, blue on the right (top row first in the file).
const unsigned char kTwoPixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff,
    0xe2, 0x23, 0x9e, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Gives each test a data folder of its own in the system's temporary directory, holding a project
// file, a readable and an unreadable texture, and a loader bound to that folder and to world_.
// Tests write further files and then load them by name.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs for each test, so registering the same components again has to be harmless. Scenes can
    // name "MeshRenderer" and "Light" only once they are registered.
    RegisterRenderComponents();
    std::string tmpl = (fs::temp_directory_path() / "splashrush-render-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and returns that same
    // buffer with the final name.
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(root_ / "materials");
    fs::create_directories(root_ / "textures");
    fs::create_directories(root_ / "scenes");
    Write("project.json", R"({ "tags": [], "layers": [] })");
    // Binary mode keeps the 0x0d and 0x0a bytes as they are. The temporary stream closes at the
    // end of the statement, so the file is complete before anything reads it.
    std::ofstream(root_ / "textures/Stripes.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTwoPixelPng), sizeof kTwoPixelPng);
    // Plain text under a .png name: the file is found but can't be decoded, unlike a missing one.
    Write("textures/Broken.png", "not an image");
    loader_ = std::make_unique<DataLoader>(world_, DataPaths(root_));
  }
  void TearDown() override {
    // The loader goes while its folder still exists.
    loader_.reset();
    fs::remove_all(root_);
  }
  // Replaces any earlier content. The stream closes before the call returns, so a load right after
  // sees the text. The subfolder must exist already, since ofstream creates none.
  void Write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }
  // Takes the material through the asset cache under the fixed name "M". Results, failures too,
  // are kept by name, so a second call in the same test would return the first outcome whatever
  // the new text says.
  Result<std::shared_ptr<const Material>> Load(const std::string& text) {
    Write("materials/M.json", text);
    return loader_->assets().Get<Material>("M");
  }

  fs::path root_;
  World world_;
  // Declared after world_ and so destroyed before it, because the loader is built on that world.
  std::unique_ptr<DataLoader> loader_;
};

TEST_F(MaterialTest, EveryShaderNameLoadsAndAnUnknownOneListsThem) {
  const std::pair<const char*, ShaderKind> names[] = {{"lit", ShaderKind::Lit},
                                                      {"unlit", ShaderKind::Unlit},
                                                      {"particles", ShaderKind::Particles},
                                                      {"trapfill", ShaderKind::TrapFill}};
  for (auto [name, kind] : names) {
    // These descriptions name no texture, so null is enough for the second argument.
    auto m = Material::FromJson(nlohmann::json{{"shader", name}}, nullptr);
    ASSERT_TRUE(m) << name;
    EXPECT_EQ((*m)->shader, kind) << name;
  }
  auto bad = Material::FromJson(nlohmann::json{{"shader", "toon"}}, nullptr);
  ASSERT_FALSE(bad);
  // The message lists the accepted names in the order of the table above; a new shader has to be
  // added in both places.
  EXPECT_NE(bad.error().Joined().ToString().find("(one of: lit, unlit, particles, trapfill)"), std::string::npos)
      << bad.error().Joined().ToString();
}

TEST_F(MaterialTest, LoadsEveryPropertyKind) {
  // The JSON form varies by property: a colour is an array or a hex string, a vector an array, a
  // texture a name. The base colour has three numbers, so its alpha becomes 1; the hex colour ends
  // in 80, which is 128 of 255.
  auto loaded = Load(R"({ "shader": "lit", "properties": {
      "_BaseColor": [1, 0.5, 0.25], "_EmissionColor": "#FF000080", "_Smoothness": 0.7, "_Fill": 0.25,
      "_HitPosition": [1, 2, 3, 4], "_BaseMap": "Stripes" } })");
  ASSERT_TRUE(loaded) << loaded.error().ToString();
  std::shared_ptr<const Material> m = *loaded;
  EXPECT_EQ(m->name, "M");
  EXPECT_EQ(m->shader, ShaderKind::Lit);
  EXPECT_EQ(m->GetColor(Material::BaseColor), Color(1, 0.5f, 0.25f, 1));
  EXPECT_NEAR(m->GetColor(Material::EmissionColor).a, 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m->GetFloat(Material::Smoothness), 0.7f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Fill"), 0.25f);
  const Vector4 hit = m->GetVector(Material::PropertyToID("_HitPosition"));
  EXPECT_EQ(hit.w, 4.0f);
  auto tex = m->GetTexture(Material::BaseMap);
  ASSERT_TRUE(tex);
  ASSERT_EQ(tex->width(), 2);
  ASSERT_EQ(tex->height(), 1);
  // The image is a single row, so these two checks settle the left to right order but not which
  // row comes first.
  EXPECT_EQ(tex->GetPixel(0, 0), Color::red());
  EXPECT_EQ(tex->GetPixel(1, 0), Color::blue());
  // Reading a property as the wrong kind gives the fallback, not a reinterpreted value.
  EXPECT_EQ(m->GetFloat(Material::BaseColor, -1.0f), -1.0f);
  EXPECT_FALSE(m->GetTexture(Material::EmissionMap));
  // One shared asset per name.
  auto again = loader_->assets().Get<Material>("M");
  // Same pointer, not just equal content. value_or turns a failed second load into null, which
  // then fails the comparison.
  EXPECT_EQ(again.value_or(nullptr).get(), m.get());
}

TEST_F(MaterialTest, BadFilesNameTheFileAndThePath) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each expected text is only a part of the message. A string given for _Smoothness is taken as a
  // texture name, hence that wording. An undecodable image is reported under its own file, broken
  // JSON by line instead of path, and a fault of the whole document at "/".
  const Case cases[] = {
      {R"({ "shader": "toon" })", "materials/M.json: /shader: unknown shader \"toon\""},
      {R"({ "properties": {} })", "materials/M.json: /shader: missing"},
      {R"({ "shader": "lit", "properties": { "_BaseColor": [1, 0] } })", "materials/M.json: /properties/_BaseColor: expected a colour"},
      {R"({ "shader": "lit", "properties": { "_Smoothness": "high" } })", "materials/M.json: /properties/_Smoothness: texture \"high\""},
      {R"({ "shader": "lit", "properties": { "_Fill": true } })", "materials/M.json: /properties/_Fill: expected a number"},
      {R"({ "shader": "lit", "properties": { "_BaseMap": "Nothing" } })", "materials/M.json: /properties/_BaseMap: texture \"Nothing\": textures/Nothing.png"},
      {R"({ "shader": "lit", "properties": { "_BaseMap": "Broken" } })", "textures/Broken.png: cannot read image"},
      {R"({ "shader": "lit", "properties": { "_BaseMap": 3 } })", "/properties/_BaseMap: expected a texture name"},
      {R"({ "shader": "lit", "propertys": {} })", "materials/M.json: /propertys: unknown key"},
      {R"({ "shader": "lit", )", "materials/M.json: line"},
      {R"([1, 2])", "materials/M.json: /: expected an object"},
      {R"({ "shader": "lit", "tint": 3 })", "materials/M.json: /tint: expected the name of a colour property"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    World world;
    DataLoader loader(world, DataPaths(root_));  // a fresh cache: failures are remembered
    // The loader reads files on demand, so writing after it is built but before the first Get is
    // early enough.
    Write("materials/M.json", c.text);
    auto material = loader.assets().Get<Material>("M");
    EXPECT_FALSE(material);
    // EXPECT_FALSE doesn't stop the test, so error() is read only when there is an error.
    std::string error = material ? "" : material.error().ToString();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(MaterialTest, ValidatorChecksTheMaterialsFolder) {
  Write("materials/Good.json", R"({ "shader": "unlit", "properties": { "_BaseColor": [0, 1, 0] } })");
  Write("materials/Bad.json", R"({ "shader": "particles", "properties": { "_HitPosition": [1, 2] } })");
  const auto problems = Validator::Run(DataPaths(root_)).Lines();
  // Exactly one problem: Good.json adds none, and neither does the undecodable Broken.png, which
  // no material here uses.
  ASSERT_EQ(problems.size(), 1u) << problems.front();
  EXPECT_NE(problems[0].find("materials/Bad.json: /properties/_HitPosition"), std::string::npos) << problems[0];
}

TEST_F(MaterialTest, DrawnTexturesWinOverPngsAndNameTheFileOfEachProblem) {
  // Beside the fixture's Stripes.png: the description is what loads.
  Write("textures/Stripes.json", R"(// comments are allowed
      { "pattern": "checker", "size": 16, "cells": 2, "colors": ["#FF0000", "#0000FF"] })");
  // Two faults in one file; both must be reported, not just the first one found.
  Write("textures/Broken.json", R"({ "pattern": "tiles", "size": 10, "grout": "#XYZ" })");
  Write("materials/Tiled.json", R"({ "shader": "lit", "properties": { "_BaseMap": "Stripes" } })");
  Assets& assets = loader_->assets();

  auto drawn = assets.Get<Texture>("Stripes");
  ASSERT_TRUE(drawn) << drawn.error().ToString();
  EXPECT_EQ((*drawn)->width(), 16);
  // 16 pixels in 2 cells make squares of 8, so x 0 to 7 has the first colour and x 8 starts the
  // second.
  EXPECT_EQ((*drawn)->GetPixel(0, 0), Color::red());
  EXPECT_EQ((*drawn)->GetPixel(8, 0), Color::blue());
  auto material = assets.Get<Material>("Tiled");
  ASSERT_TRUE(material) << material.error().ToString();
  // The material holds the very texture that Get returned, so a change to it is seen by both.
  EXPECT_EQ((*material)->GetTexture(Material::BaseMap).get(), drawn->get());

  // Broken.png lies beside the description. A faulty description has to fail with its own errors,
  // without falling back to the PNG.
  auto broken = assets.Get<Texture>("Broken");
  ASSERT_FALSE(broken);
  const std::string line = broken.error().ToString();
  EXPECT_NE(line.find("textures/Broken.json: /grout: expected a colour"), std::string::npos) << line;
  EXPECT_NE(line.find("textures/Broken.json: /size: must be a power of two"), std::string::npos) << line;
}

TEST_F(MaterialTest, ValidatorChecksEachTextureDescription) {
  Write("textures/Good.json", R"({ "pattern": "noise", "size": 32 })");
  Write("textures/Bad.json", R"({ "pattern": "stripes", "angle": "steep", "repeats": 0 })");
  Write("textures/Unreadable.json", R"({ "pattern": )");
  const auto problems = Validator::Run(DataPaths(root_)).Lines();
  // Two problems from Bad.json and one from Unreadable.json. The indexes below rely on their
  // order: by file name, then /angle before /repeats within the file.
  ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("textures/Bad.json: /angle: expected a number"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("textures/Bad.json: /repeats: must be from 1 to 32"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("textures/Unreadable.json: line"), std::string::npos) << problems[2];
}

TEST_F(MaterialTest, SceneFieldsLoadMeshesAndMaterialsByName) {
  Write("materials/Red.json", R"({ "shader": "lit", "properties": { "_BaseColor": [1, 0, 0, 1] } })");
  Write("scenes/S.json", R"({ "objects": [
      { "name": "Crate", "components": [ { "type": "MeshRenderer", "mesh": "box", "materials": ["Red"] } ] },
      { "name": "Sun", "components": [ { "type": "Light", "intensity": 0.8, "ambientColor": [0.1, 0.2, 0.3] } ] } ] })");
  auto scene = loader_->LoadScene("S");
  ASSERT_TRUE(scene) << scene.error().Joined().ToString();
  // Roots come in the order of the scene file: the crate is 0 and the sun is 1.
  std::vector<GameObject*> roots = *scene;
  auto* r = roots[0]->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r && r->mesh);
  // A box has 6 faces of 2 triangles each.
  EXPECT_EQ(r->mesh->triangleCount(), 12);
  EXPECT_EQ(r->sharedMaterial(0)->GetColor(Material::BaseColor), Color::red());
  EXPECT_FLOAT_EQ(roots[1]->GetComponent<Light>()->intensity, 0.8f);

  Write("scenes/T.json", R"({ "objects": [ { "name": "X", "components": [ { "type": "MeshRenderer", "mesh": "teapot" } ] } ] })");
  auto refused = loader_->LoadScene("T");
  EXPECT_FALSE(refused);
  // Lines() may be read only after a failure. If the scene loads by mistake, the empty list stops
  // the test at the ASSERT, before errors[0].
  std::vector<std::string> errors = refused ? std::vector<std::string>{} : refused.error().Lines();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("unknown mesh \"teapot\""), std::string::npos) << errors[0];
  // The loaded objects were never made live, so the test deletes them itself as dormant ones.
  for (GameObject* root : roots) world_.DeleteDormant(root);
}

// A look that code colours under a name of its own (a blade's "Color_AF2E1BB") draws with
// that colour over its base colour; the copy a component tints keeps the link.
TEST_F(MaterialTest, ATintPropertyMultipliesTheBaseColourItIsDrawnWith) {
  auto loaded = Load(R"({ "shader": "unlit", "tint": "Color_AF2E1BB",
      "properties": { "_BaseColor": [0.5, 1, 1, 1], "Color_AF2E1BB": [1, 0, 0, 1] } })");
  ASSERT_TRUE(loaded) << loaded.error().ToString();
  // Channel by channel: 0.5 * 1, 1 * 0, 1 * 0, and alpha 1 * 1.
  EXPECT_EQ((*loaded)->SurfaceColor(), Color(0.5f, 0, 0, 1));
  // The copy takes the tint link along with the values. Its new tint gives 0.5 * 0, 1 * 1 and 1 *
  // 0.5, while the loaded asset must keep its own colour.
  Material tinted(**loaded);
  tinted.SetColor("Color_AF2E1BB", Color(0, 1, 0.5f, 1));
  EXPECT_EQ(tinted.SurfaceColor(), Color(0, 1, 0.5f, 1));
  EXPECT_EQ((*loaded)->SurfaceColor(), Color(0.5f, 0, 0, 1));

  // The tint unset leaves the base colour; no tint property ignores a colour of that name.
  Material unset(ShaderKind::Lit);
  // The link is set but no colour is stored under that name; the missing tint has to act as white,
  // not black.
  unset.tintProperty = Material::PropertyToID("Color_AF2E1BB");
  unset.SetColor(Material::BaseColor, Color::grey());
  EXPECT_EQ(unset.SurfaceColor(), Color::grey());
  Material untinted(ShaderKind::Lit);
  untinted.SetColor("Color_AF2E1BB", Color::red());
  // With no base colour set either, the surface falls back to white.
  EXPECT_EQ(untinted.SurfaceColor(), Color::white());
}

TEST_F(MaterialTest, InstancesAreCopiesMadeOnFirstWriteAccess) {
  auto shared = std::make_shared<Material>(ShaderKind::Lit, "Grey");
  shared->SetColor(Material::BaseColor, Color::grey());
  GameObject* a = world_.CreateObject("A");
  GameObject* b = world_.CreateObject("B");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->SetMaterial(0, shared);
  rb->SetMaterial(0, shared);
  EXPECT_FALSE(ra->hasInstance(0));
  // drawnMaterial gives the slot's instance if there is one and otherwise the shared asset; asking
  // for it must not create a copy.
  EXPECT_EQ(ra->drawnMaterial(0), shared.get());

  // Asking for a writable material is what makes the copy. From here on, changes reach renderer A
  // only, while B still draws the shared asset.
  Material& mine = ra->material();
  mine.SetColor(Material::BaseColor, Color::red());
  EXPECT_EQ(&ra->material(), &mine);  // made once
  EXPECT_EQ(ra->drawnMaterial(0), &mine);
  EXPECT_EQ(shared->GetColor(Material::BaseColor), Color::grey());
  EXPECT_EQ(rb->drawnMaterial(0), shared.get());
  // The slot still remembers the asset it was copied from.
  EXPECT_EQ(ra->sharedMaterial(0).get(), shared.get());

  // Replacing the shared material drops the instance; a slot with none still gives one.
  auto blue = std::make_shared<Material>(ShaderKind::Unlit);
  // The copy that mine refers to is dropped here, so mine must not be used below this line.
  ra->SetMaterial(0, blue);
  EXPECT_FALSE(ra->hasInstance(0));
  EXPECT_EQ(ra->drawnMaterial(0), blue.get());
  // Slot 2 doesn't exist yet: the list grows to 3 and the slot gets a default lit material. Slot
  // 1, created along the way, stays empty and draws nothing.
  EXPECT_EQ(ra->material(2).shader, ShaderKind::Lit);
  EXPECT_EQ(ra->sharedMaterials().size(), 3u);
  EXPECT_EQ(ra->drawnMaterial(1), nullptr);
}

// Every material and texture the game ships loads, and each theme material has a base map
// for paint to reveal.
TEST(ShippedMaterials, EveryMaterialAndTextureLoads) {
  RegisterRenderComponents();
  const fs::path data = fs::path(SPLASHRUSH_SOURCE_DIR) / "data";
  Assets assets{DataPaths(data)};
  // Turns files into asset names: the path relative to the folder, without extension and with
  // forward slashes, so textures/a/B.png becomes "a/B". A name with both a .json and a .png file
  // is listed twice.
  auto namesIn = [&](const char* folder, std::initializer_list<const char*> extensions) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data / folder))
      if (std::find(extensions.begin(), extensions.end(), entry.path().extension()) != extensions.end())
        names.push_back(fs::relative(entry.path(), data / folder).replace_extension().generic_string());
    return names;
  };
  const auto materials = namesIn("materials", {".json"});
  const auto textures = namesIn("textures", {".json", ".png"});
  // Without these two checks an empty folder would let the loops below pass without testing
  // anything.
  ASSERT_FALSE(materials.empty());
  ASSERT_FALSE(textures.empty());
  for (const std::string& name : textures) {
    auto t = assets.Get<Texture>(name);
    // The message is built only when the check fails, so error() isn't called on a loaded texture.
    EXPECT_TRUE(t) << t.error().ToString();
  }
  for (const std::string& name : materials) {
    auto m = assets.Get<Material>(name);
    // ASSERT rather than EXPECT, because the material is dereferenced just below.
    ASSERT_TRUE(m) << m.error().ToString();
    // The name includes its subfolder, so this covers only materials whose relative path begins
    // with "Theme".
    if (name.starts_with("Theme")) {
      EXPECT_TRUE((*m)->GetTexture(Material::BaseMap)) << name;
    }
  }
}

TEST(TextureTest, DirtyRectanglesGrowUntilTakenAndIgnoreOutsideWrites) {
  Texture t = Texture::Solid(Color::white(), 8, 4);
  // Creating a texture doesn't count as a change: the version starts at 0 with nothing dirty.
  EXPECT_EQ(t.version(), 0u);
  EXPECT_TRUE(t.dirtyRect().empty());
  t.SetPixel(1, 1, Color::red());
  t.SetPixel(5, 2, Color::blue());
  t.SetPixel(9, 0, Color::blue());  // outside: no change
  EXPECT_EQ(t.version(), 2u);
  // The bounds of both writes, with end pixels included: x 1 to 5 is 5 wide and y 1 to 2 is 2
  // high. Taking the rectangle also clears it.
  const PixelRect r = t.TakeDirtyRect();
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 1);
  EXPECT_EQ(r.width, 5);
  EXPECT_EQ(r.height, 2);
  EXPECT_TRUE(t.dirtyRect().empty());
  // Clipped to the 8 x 4 texture: x -3 to 2 leaves 0 to 2, and y -3 to 97 leaves 0 to 4.
  t.MarkDirty({-3, -3, 5, 100});
  EXPECT_EQ(t.dirtyRect().x, 0);
  EXPECT_EQ(t.dirtyRect().width, 2);
  EXPECT_EQ(t.dirtyRect().height, 4);
  // Marking and taking only keep track of changes; the pixels themselves stay as written.
  EXPECT_EQ(t.GetPixel(5, 2), Color::blue());
  EXPECT_EQ(t.GetPixel(0, 0), Color::white());
}

TEST(TextureTest, DirtyChangesFarApartKeepTheirOwnRectangles) {
  Texture t = Texture::Solid(Color::white(), 64, 64);
  t.MarkDirty({0, 0, 4, 4});
  t.MarkDirty({40, 40, 4, 4});    // far: a rectangle of its own
  // The union is 8 x 4, or 32 pixels, the same as the two 16 pixel squares together, so joining
  // adds no unchanged pixels.
  t.MarkDirty({4, 0, 4, 4});      // beside the first: joined for free
  t.MarkDirty({41, 41, 2, 2});    // inside the second
  // Each call counts, even the last one, which added no area.
  EXPECT_EQ(t.version(), 4u);
  ASSERT_EQ(t.dirtyRects().count, 2);
  const PixelRect a = t.dirtyRects().rects[0], b = t.dirtyRects().rects[1];
  // Sorted by x here, so the test doesn't depend on the order in which the list keeps them.
  const PixelRect low = a.x < b.x ? a : b, high = a.x < b.x ? b : a;
  EXPECT_EQ(std::make_tuple(low.x, low.y, low.width, low.height), std::make_tuple(0, 0, 8, 4));
  EXPECT_EQ(std::make_tuple(high.x, high.y, high.width, high.height), std::make_tuple(40, 40, 4, 4));
  // The single-rectangle view is their bounds, and taking it forgets them all.
  const PixelRect all = t.TakeDirtyRect();
  // One rectangle around both covers 44 x 44 = 1936 pixels, against 48 in the separate ones.
  EXPECT_EQ(std::make_tuple(all.x, all.y, all.width, all.height), std::make_tuple(0, 0, 44, 44));
  EXPECT_TRUE(t.dirtyRects().empty());
}

TEST(TextureTest, AFullDirtyListJoinsWhereItGrowsLeastAndStaysDisjoint) {
  Texture t = Texture::Solid(Color::white(), 256, 256);
  // Fills the list with rectangles 60 apart, too far from each other to be joined while there is
  // room.
  for (int i = 0; i < DirtyRects::kMax; ++i) t.MarkDirty({i * 60, 0, 2, 2});
  // Joining with the one at x 60 gives x 60 to 63 and y 0 to 12: 3 x 12 = 36 pixels. Joining with
  // the one at x 120 would give 61 x 12 = 732.
  t.MarkDirty({61, 10, 2, 2});  // closest to the rectangle at x 60
  const DirtyRects rects = t.TakeDirtyRects();
  ASSERT_EQ(rects.count, DirtyRects::kMax);
  int64_t pixels = 0;
  bool joined = false;
  for (const PixelRect& r : rects) {
    pixels += static_cast<int64_t>(r.width) * r.height;
    joined |= r.x == 60 && r.y == 0 && r.width == 3 && r.height == 12;
  }
  EXPECT_TRUE(joined);
  // Three untouched rectangles of 4 pixels plus the joined one of 36 make 48. The 3 assumes a kMax
  // of 4, so changing that limit means changing this sum.
  EXPECT_EQ(pixels, 3 * 2 * 2 + 3 * 12);  // every change in exactly one rectangle
  EXPECT_TRUE(t.TakeDirtyRects().empty());
}

}  // namespace
