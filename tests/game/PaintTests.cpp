// The game's paint: which grey a surface wears, the surface's set-up and hand-over to the
// painting package, restoring colours, paint triggers and the explosions they spawn, grey
// objects that switch back, generated UVs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "GameTestWorld.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/DecalPainter.h"
#include "packages/meshpaint/Paintable.h"
#include "packages/meshpaint/PaintableTexture.h"
#include "packages/meshpaint/SpherePainter.h"
#include "paint/PaintExplosionOriginal.h"
#include "paint/PaintExplosionTexture.h"
#include "paint/PaintTrigger.h"
#include "paint/PaintableSurface.h"
#include "paint/TriggerMaterialSwitcher.h"
#include "paint/UVCreator.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

// Makes a new material at each call, so two calls with the same name give different objects.
// Checks that compare names don't notice this, but a check on identity must keep the pointer it
// was given.
MaterialAsset NamedMaterial(const char* name) { return std::make_shared<Material>(engine::ShaderKind::Lit, name); }

// Lists the material names in slot order. An empty slot becomes "none", so a cleared slot shows up
// as a mismatch in the comparison instead of a null dereference.
std::vector<std::string> Names(const engine::MeshRenderer& r) {
  std::vector<std::string> names;
  for (const auto& m : r.sharedMaterials()) names.push_back(m ? m->name : "none");
  return names;
}

/// The log lines written while it lives.
struct LogLines {
  // The sink holds this object's address, so a LogLines must stay where it was built: a copy or
  // move would leave the sink writing to the old one. Members are built in declaration order, so
  // lines exists before the sink is added.
  LogLines() : sink(engine::Log::AddSink([this](engine::LogLevel, std::string_view l) { lines.emplace_back(l); })) {}
  ~LogLines() { engine::Log::RemoveSink(sink); }
  std::vector<std::string> Containing(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
  }
  std::vector<std::string> lines;
  int sink;
};

// Fixture with live project settings whose four greys carry different names, so the name found in
// a slot tells which grey was chosen.
class PaintTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameObject* o = world().CreateDormantObject("Settings");
    settings_ = o->AddComponent<ProjectSettings>();
    // The greys are set while the object is still dormant, so they are in place when MakeLive
    // wakes the component.
    settings_->materialColorless = NamedMaterial("Colorless");
    settings_->materialColorlessWhite = NamedMaterial("White");
    settings_->materialColorlessGray = NamedMaterial("Gray");
    settings_->materialColorlessDarkGray = NamedMaterial("DarkGray");
    world().MakeLive(*o);
  }
  /// A box with `slots` material slots named Own0, Own1, ... (each with its own base map).
  GameObject* Box(const char* name, int slots, engine::Transform* parent = nullptr) {
    // The box is returned dormant. The caller adds its components and sets their fields, then
    // makes it live; a box built under a parent goes live with its root.
    GameObject* o = world().CreateDormantObject(name, parent);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box());
    for (int i = 0; i < slots; ++i) {
      // Each slot gets a material and a texture object of its own, though all the textures are
      // plain red. A pointer comparison can therefore tell which slot a map came from, where a
      // comparison of colours could not.
      auto m = std::make_shared<Material>(engine::ShaderKind::Lit, "Own" + std::to_string(i));
      m->SetTexture(Material::BaseMap, std::make_shared<engine::Texture>(engine::Texture::Solid(engine::Color::red())));
      r->SetMaterial(i, m);
    }
    return o;
  }
  // Owned by the world. It dangles once a test destroys the settings object.
  ProjectSettings* settings_ = nullptr;
};

// Three slots meet a shorter list in each case. With types {White, Gray} the last type repeats, so
// slot 2 is Gray too. The value 9 names no grey and gives Colorless. With custom materials {null,
// M}, slot 0 has a null entry and slot 2 has none, so both fall back to the single custom material
// C.
TEST_F(PaintTest, ASurfaceWearsTheGreyOfEachSlotOrItsCustomMaterials) {
  struct Case {
    std::vector<ColorlessType> types;
    bool custom;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{ColorlessType::White, ColorlessType::Gray}, false, {"White", "Gray", "Gray"}},
      {{static_cast<ColorlessType>(9)}, false, {"Colorless", "Colorless", "Colorless"}},
      {{ColorlessType::DarkGray}, true, {"C", "M", "C"}},  // the types are ignored
  };
  for (const Case& c : cases) {
    GameObject* o = Box("Wall", 3);
    auto* surface = o->AddComponent<PaintableSurface>();
    surface->colorlessTypes = c.types;
    if (c.custom) {
      surface->customColorlessMaterial = NamedMaterial("C");
      surface->customColorlessMaterials = {nullptr, NamedMaterial("M")};
    }
    world().MakeLive(*o);
    surface->renderer = o->GetComponent<engine::MeshRenderer>();  // no Paintable: set it up by hand
    // SaveTexture runs while the slots still hold Own0 to Own2. After ReplaceTexture they hold
    // greys, and ReturnOriginalMap is expected to bring the first set back.
    surface->SaveTexture();
    surface->ReplaceTexture();
    EXPECT_EQ(Names(*surface->renderer), c.expected);
    surface->ReturnOriginalMap();
    EXPECT_EQ(Names(*surface->renderer), (std::vector<std::string>{"Own0", "Own1", "Own2"}));
    EXPECT_EQ(o->layer(), TagManager::LayerColoredSurface);
  }
}

// The tree is Root > Plain > Nested and Root > Copier > Below. Plain has no surface, so the walk
// must pass through objects without one. Copier copies to its own children, so Root's values reach
// neither Copier nor Below.
TEST_F(PaintTest, CopyToChildrenReachesNestedSurfacesAndStopsAtOneThatCopiesItself) {
  GameObject* root = Box("Root", 1);
  auto* top = root->AddComponent<PaintableSurface>();
  top->copyToChildren = true;
  top->activateOnStart = true;
  top->customColorlessMaterial = NamedMaterial("C");
  GameObject* plain = world().CreateDormantObject("Plain", &root->transform());
  auto* nested = Box("Nested", 1, &plain->transform())->AddComponent<PaintableSurface>();
  auto* copier = Box("Copier", 1, &root->transform())->AddComponent<PaintableSurface>();
  copier->copyToChildren = true;
  auto* below = Box("Below", 1, &copier->transform())->AddComponent<PaintableSurface>();
  world().MakeLive(*root);
  Frames(1);
  EXPECT_TRUE(nested->activateOnStart);
  EXPECT_EQ(nested->customColorlessMaterial, top->customColorlessMaterial);
  EXPECT_FALSE(copier->activateOnStart);
  EXPECT_FALSE(below->activateOnStart);  // left to its own copier, which copies false
  // The result holds neither the root's own surface nor the copier, and it compares pointers, so a
  // duplicate or an extra entry would fail as well.
  EXPECT_EQ(PaintableSurface::FindChildren(root->transform(), true), (std::vector<PaintableSurface*>{nested}));
}

// The surface goes grey a frame after its first one and hands each paint texture the map
// its slot had; a texture of another group gets nothing.
TEST_F(PaintTest, ASurfaceSetsUpAFrameLateAndHandsItsMapsToTheRightTextures) {
  GameObject* o = Box("Crate", 2);
  o->AddComponent<engine::BoxCollider>();
  auto* paintable = o->AddComponent<packages::Paintable>();
  paintable->activation = packages::PaintableActivation::Manual;
  std::vector<packages::PaintableTexture*> textures;
  // The checks at the end index textures in this order: 0 is the base map of slot 0, 1 its
  // emission map (group 60), 2 the base map of slot 1, and 3 a group the surface does not serve.
  for (auto [group, slot] : {std::pair{0, 0}, {60, 0}, {0, 1}, {7, 0}}) {
    auto* t = o->AddComponent<packages::PaintableTexture>();
    t->group = group;
    t->slot = slot;
    t->resolution = 16;
    textures.push_back(t);
  }
  o->AddComponent<PaintableSurface>();
  world().MakeLive(*o);
  auto* renderer = o->GetComponent<engine::MeshRenderer>();
  std::vector<std::string> order;
  // The listener reads the slot's material at the moment of the event, which shows that the greys
  // were already on when activation began and not merely by the time it ended.
  paintable->activating.AddListener([&] { order.push_back("activating " + Names(*renderer)[0]); });
  paintable->activated.AddListener([&] { order.push_back("activated"); });
  // Taken before the first frame, because two frames later slot 1 holds the grey material and its
  // own map can no longer be read from the renderer.
  const auto ownMap = renderer->sharedMaterial(1)->GetTexture(Material::BaseMap);
  Frames(1);  // the first frame starts the set-up routine
  EXPECT_EQ(Names(*renderer)[0], "Own0");
  Frames(1);
  EXPECT_EQ(Names(*renderer), (std::vector<std::string>{"Colorless", "Colorless"}));
  EXPECT_TRUE(order.empty());  // Manual: nobody activated it
  // No frame runs between this call and the checks, so both events and the hand-over of the maps
  // must happen inside Activate.
  paintable->Activate();
  EXPECT_EQ(order, (std::vector<std::string>{"activating Colorless", "activated"}));
  EXPECT_EQ(textures[2]->sourceTexture, ownMap);  // slot 1's base map
  EXPECT_NE(textures[0]->sourceTexture, nullptr);
  EXPECT_EQ(textures[1]->sourceTexture, nullptr);  // slot 0 had no emission map
  EXPECT_EQ(textures[3]->sourceTexture, nullptr);  // group 7 is nobody's
}

TEST_F(PaintTest, ProjectSettingsCanActivateEverySurfaceOnceSetUp) {
  settings_->activatePaintableFromStart = true;
  // Clears the static state before the second settings object takes over. The first object is then
  // destroyed and given a frame to go, so that only the new one is live. From here on settings_
  // points at a destroyed component and must not be used.
  ProjectSettings::ResetStatics();
  GameObject* s = world().CreateDormantObject("Settings 2");
  world().Destroy(&settings_->gameObject());
  Frames(1);
  auto* again = s->AddComponent<ProjectSettings>();
  // Set while the object is dormant, so the flag is there when the component goes live. This
  // second object gets none of the fixture's greys, which is why the test looks at activation and
  // not at material names.
  again->activatePaintableFromStart = true;
  world().MakeLive(*s);
  GameObject* o = Box("Floor", 1);
  auto* paintable = o->AddComponent<packages::Paintable>();
  paintable->activation = packages::PaintableActivation::Manual;
  o->AddComponent<PaintableSurface>();
  world().MakeLive(*o);
  // Two frames are what the surface needs for its set-up. The paintable is Manual and the test
  // never activates it, so the setting is what must have done it.
  Frames(2);
  EXPECT_TRUE(paintable->isActivated());
}

/// A paint explosion template: two children, a sphere and a decal painter.
class PaintTriggerTest : public PaintTest {
 protected:
  // The base SetUp comes first, since it prepares the world and the settings. The templates stay
  // dormant for the whole test, and the prefab manager is filled before it goes live.
  void SetUp() override {
    PaintTest::SetUp();
    GameObject* p = world().CreateDormantObject("Prefabs");
    prefabs_ = p->AddComponent<PrefabManager>();
    prefabs_->prefabPaintExplosionDecal = Explosion("Decal");
    prefabs_->prefabPaintExplosionSphere = Explosion("Sphere");
    GameObject* splash = world().CreateDormantObject("Splash template");
    prefabs_->prefabParticlePaintExplosion = splash;
    world().MakeLive(*p);
  }
  // Both painters sit on one template so that a test can read a sphere and a decal from the same
  // explosion. The two children become transform1 and transform2; with fewer than two the trigger
  // refuses the template.
  GameObject* Explosion(const char* name) {
    GameObject* e = world().CreateDormantObject(name);
    e->AddComponent<PaintExplosionOriginal>();
    e->AddComponent<packages::SpherePainter>();
    e->AddComponent<packages::DecalPainter>();
    world().CreateDormantObject("End 1", &e->transform());
    world().CreateDormantObject("End 2", &e->transform());
    return e;
  }
  // The object's name matters: the log search for a trigger's lines looks for "Target". The
  // explosion type keeps its default, the decal kind, which the cases that break the decal
  // template count on.
  PaintTrigger& Trigger() {
    GameObject* o = world().CreateObject("Target");
    return *o->AddComponent<PaintTrigger>();
  }
  // The templates carry PaintExplosionOriginal too, and the activeInHierarchy test keeps them out.
  // The pointers are raw, so a caller that goes on to run frames must hold them through a Ref.
  static std::vector<PaintExplosionOriginal*> Explosions(engine::World& w) {
    std::vector<PaintExplosionOriginal*> found;
    for (GameObject* o : w.rootObjects())
      if (auto* e = o->GetComponent<PaintExplosionOriginal>(); e && o->activeInHierarchy()) found.push_back(e);
    return found;
  }
  PrefabManager* prefabs_ = nullptr;
};

// The modifier of 2 scales the radii but not the lifetime. Project values 1 and 5 become 2 and 10
// over 1 s, and the trigger's own 0.2 and 0.5 become 0.4 and 1.0 over 0.15 s.
TEST_F(PaintTriggerTest, AnExplosionGrowsFromItsStartToItsFinalRadiusOverItsLifetime) {
  struct Case {
    bool custom;
    float modifier, start, final, lifetime;
  };
  // Project values 1 / 5 / 1 s; the trigger's own defaults are 0.2 / 0.5 / 0.15 s.
  const Case cases[] = {{false, 2, 2, 10, 1}, {true, 2, 0.4f, 1.0f, 0.15f}};
  for (const Case& c : cases) {
    settings_->paintStartRadius = 1;
    settings_->paintFinalRadius = 5;
    settings_->paintLifetime = 1;
    Frames(61);  // the settings reach the statics about once a second
    PaintTrigger& trigger = Trigger();
    trigger.customPaintStats = c.custom;
    trigger.CreatePaintExplosion({0, 0, 0}, {0, 0, -1}, c.modifier, 1, engine::Quaternion::identity());
    std::vector<PaintExplosionOriginal*> made = Explosions(world());
    ASSERT_EQ(made.size(), 1u);
    // The explosion destroys itself while the loop below runs. The Ref then tests false and ends
    // the loop, where the raw pointer would dangle.
    engine::Ref<PaintExplosionOriginal> e(made[0]);
    EXPECT_FLOAT_EQ(e->startRadius, c.start);
    EXPECT_FLOAT_EQ(e->finalRadius, c.final);
    EXPECT_FLOAT_EQ(e->lifeTime, c.lifetime);
    EXPECT_FLOAT_EQ(e->paintSpheres[0]->radius, c.start);
    EXPECT_EQ(e->paintSpheres[0]->angle, e->paintDecals[0]->angle);  // one angle for all
    // The two points passed in are 1 apart, at z = 0 and z = -1. The ends land at -2 and 1, so the
    // explosion reaches one unit past each point.
    EXPECT_TRUE(Vector3::Distance(e->transform1->position(), {0, 0, -2}) < 1e-5f);
    EXPECT_TRUE(Vector3::Distance(e->transform2->position(), {0, 0, 1}) < 1e-5f);
    int frames = 0;
    float last = 0;
    // The radius is read before each frame, so last keeps the value from just before the frame
    // that removed the explosion. The limit of 200 stops the loop if it never ends.
    while (e && frames < 200) {
      last = e->paintDecals[0]->radius;
      Frames(1);
      ++frames;
    }
    // 1 s is 60 frames and 0.15 s is 9, each give or take one.
    EXPECT_NEAR(frames, c.lifetime * 60, 1.5);
    // The last frames paint at the age before their own time was added: within two frames
    // of the end, never beyond the final radius.
    EXPECT_GE(last, c.start + (c.final - c.start) * (1 - 2.5f / 60 / c.lifetime));
    EXPECT_LE(last, c.final);
  }
}

TEST_F(PaintTriggerTest, TheSplashIsSizedByTheProjectRadiusAndOnlyTheSphereKindTurns) {
  PaintTrigger& trigger = Trigger();
  trigger.customPaintStats = true;  // the splash ignores it
  const auto turned = engine::Quaternion::Euler(0, 90, 0);
  trigger.explosionType = PaintExplosionType::Decal;
  trigger.CreatePaintExplosion({1, 0, 0}, {1, 0, 1}, 2, 1, turned);
  trigger.explosionType = PaintExplosionType::Sphere;
  trigger.CreatePaintExplosion({2, 0, 0}, {2, 0, 1}, 2, 1, turned);
  trigger.explosionType = static_cast<PaintExplosionType>(5);
  trigger.CreatePaintExplosion({3, 0, 0}, {3, 0, 1}, 2, 1, turned);  // nothing, not even a splash
  std::vector<GameObject*> splashes, decals, spheres;
  for (GameObject* o : world().rootObjects()) {
    // Inactive roots include the templates, whose names start with the same prefixes as their
    // copies and would be counted with them.
    if (!o->activeInHierarchy()) continue;
    auto named = [o](const char* prefix) { return o->name.rfind(prefix, 0) == 0; };
    if (named("Splash template")) splashes.push_back(o);
    if (named("Decal")) decals.push_back(o);
    if (named("Sphere")) spheres.push_back(o);
  }
  ASSERT_EQ(splashes.size(), 2u);
  EXPECT_TRUE(Vector3::Distance(splashes[0]->transform().localScale(), {0.5f, 0.5f, 0.5f}) < 1e-5f);
  // The splash sits at the second point of the first call, (1, 0, 1), not at the first point.
  // Taking index 0 for that call relies on the roots being listed in order of creation.
  EXPECT_TRUE(Vector3::Distance(splashes[0]->transform().position(), {1, 0, 1}) < 1e-5f);
  ASSERT_EQ(decals.size(), 1u);
  ASSERT_EQ(spheres.size(), 1u);
  // The decal was given the same 90 degree turn as the sphere, yet keeps the identity rotation.
  EXPECT_LT(engine::Quaternion::Angle(decals[0]->transform().rotation(), engine::Quaternion::identity()), 0.01f);
  EXPECT_LT(engine::Quaternion::Angle(spheres[0]->transform().rotation(), turned), 0.01f);
}

// Broken paint data: one line per trigger however often it is hit, and no explosion, no
// splash and so no paint; never a crash.
TEST_F(PaintTriggerTest, ABrokenTemplateOrLifetimeIsSaidOnceAndPaintsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // breakIt spoils one thing, in the prefabs, the settings or the trigger it is handed, and said
  // is the part of the log line that names that fault.
  struct Case {
    const char* what;
    std::function<void(PaintTrigger&)> breakIt;
    const char* said;
  };
  const Case cases[] = {
      {"no template", [&](PaintTrigger&) { prefabs_->prefabPaintExplosionDecal = nullptr; },
       "no paint explosion template of its kind"},
      {"template without an explosion",
       [&](PaintTrigger&) {
         // This object has its two children, so the absent explosion component is the one thing
         // wrong with it and the child count cannot be what gets reported.
         GameObject* plain = world().CreateDormantObject("Plain");
         world().CreateDormantObject("End 1", &plain->transform());
         world().CreateDormantObject("End 2", &plain->transform());
         prefabs_->prefabPaintExplosionDecal = plain;
       },
       "\"Plain\" carries no PaintExplosionBase"},
      {"one child",
       [&](PaintTrigger&) {
         GameObject* e = world().CreateDormantObject("Short");
         e->AddComponent<PaintExplosionOriginal>();
         world().CreateDormantObject("End 1", &e->transform());
         prefabs_->prefabPaintExplosionDecal = e;
       },
       "has 1 child, needs two"},
      {"random shapes without shapes",
       [&](PaintTrigger&) {
         // Changes the shared decal template itself. The next case is unaffected because the loop
         // builds a new template first.
         prefabs_->prefabPaintExplosionDecal->GetComponent<PaintExplosionOriginal>()->randomShapes = true;
       },
       "paintShapes is empty"},
      {"random spots with fewer shapes than textures",
       [&](PaintTrigger& t) {
         // The trigger must be switched to the custom kind, since this case fills that kind's
         // template and leaves the decal one sound.
         t.explosionType = PaintExplosionType::DecalPaintCustom;
         GameObject* e = world().CreateDormantObject("Custom");
         auto* explosion = e->AddComponent<PaintExplosionTexture>();
         explosion->randomSpots = true;
         const auto tex = std::make_shared<engine::Texture>(engine::Texture::Solid(engine::Color::white()));
         explosion->paintTextures = {tex, tex};
         explosion->paintShapes = {tex};
         explosion->paintColors = {engine::Color::red()};
         e->AddComponent<packages::DecalPainter>();
         world().CreateDormantObject("End 1", &e->transform());
         world().CreateDormantObject("End 2", &e->transform());
         prefabs_->prefabPaintExplosionDecalPaintCustom = e;
       },
       "2 paintTextures, 1 paintShapes"},
      {"trigger lifetime 0", [](PaintTrigger& t) { t.customPaintStats = true, t.paintLifetime = 0; },
       "lifetime 0 s (its own paintLifetime)"},
      {"trigger lifetime NaN", [&](PaintTrigger& t) { t.customPaintStats = true, t.paintLifetime = nan; },
       "(its own paintLifetime) is not a finite number above 0"},
      {"project lifetime below 0",  // last: the project's value stays broken
       [&](PaintTrigger&) {
         settings_->paintLifetime = -1;
         Frames(61);  // the settings reach the statics about once a second
       },
       "lifetime -1 s (the project's paintLifetime)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefabs_->prefabPaintExplosionDecal = Explosion("Decal");  // a sound one to break
    // The line is logged once per trigger, so each case needs a new one; a trigger from an earlier
    // case would already have had its say.
    PaintTrigger& trigger = Trigger();
    c.breakIt(trigger);
    Frames(1);
    // Counted after breakIt, because some cases add root objects of their own, and after a frame,
    // so that the three calls below are the only thing that could change the number.
    const size_t before = world().rootObjects().size();
    LogLines log;
    for (int i = 0; i < 3; ++i) trigger.CreatePaintExplosion({0, 0, 0}, {0, 0, -1}, 1, 1, engine::Quaternion::identity());
    const std::vector<std::string> said = log.Containing("PaintTrigger on \"Target\"");
    ASSERT_EQ(said.size(), 1u) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("it paints nothing"), std::string::npos) << said[0];
    EXPECT_EQ(world().rootObjects().size(), before);  // neither an explosion nor a splash
  }
}

TEST_F(PaintTriggerTest, WithoutASplashTemplateTheExplosionStillPaintsAndItIsSaidOnce) {
  prefabs_->prefabParticlePaintExplosion = nullptr;
  PaintTrigger& trigger = Trigger();
  LogLines log;
  for (int i = 0; i < 3; ++i) trigger.CreatePaintExplosion({0, 0, 0}, {0, 0, -1}, 1, 1, engine::Quaternion::identity());
  // No frame runs after the three calls, so all three explosions are still alive to be counted.
  EXPECT_EQ(Explosions(world()).size(), 3u);
  EXPECT_EQ(log.Containing("no paint splash template").size(), 1u);
}

// Init called with a lifetime that is not above 0 (by a caller other than a trigger):
// the explosion says so and ends at once, its painters never reaching out.
TEST_F(PaintTriggerTest, AnExplosionInitialisedWithoutALifetimeEndsWithoutPainting) {
  // Infinity is above 0 but would never run out, so it has to be refused along with zero and the
  // negative value.
  for (float lifetime : {0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(lifetime);
    engine::Ref<PaintExplosionOriginal> e(
        engine::Instantiate(*prefabs_->prefabPaintExplosionSphere)->GetComponent<PaintExplosionOriginal>());
    LogLines log;
    e->Init({0, 0, 0}, {0, 0, -1}, 0.5f, 1.0f, lifetime);
    EXPECT_EQ(log.Containing("ends without painting").size(), 1u);
    // Init switches the object off within the call, but its destruction waits for the frame. That
    // is why the object can still be read here and the Ref is empty only after Frames(1).
    EXPECT_FALSE(e->gameObject().activeSelf());
    Frames(1);
    EXPECT_FALSE(e);
  }
}

// The final radius is 0.5 and the first box is centred at 0.8, so its centre stays outside: what
// counts is that its collider reaches in. The third box stands in the same place and differs only
// in its layer.
TEST_F(PaintTriggerTest, AGreySwitcherWakesOnceWhenAnExplosionReachesItOnItsLayer) {
  struct Case {
    Vector3 at;
    int layer;
    bool switched;
  };
  const Case cases[] = {{{0.8f, 0, 0}, TagManager::LayerUncoloredSurface, true},  // reaches into the radius
                        {{3, 0, 0}, TagManager::LayerUncoloredSurface, false},    // wholly outside
                        {{0.8f, 0, 0}, TagManager::LayerGround, false}};          // another layer
  for (const Case& c : cases) {
    GameObject* o = Box("Grey", 3);
    o->SetLayer(c.layer);
    o->transform().SetPosition(c.at);
    o->AddComponent<engine::BoxCollider>();
    auto* switcher = o->AddComponent<TriggerMaterialSwitcher>();
    switcher->colorlessTypes = {ColorlessType::Gray};
    world().MakeLive(*o);
    Frames(1);
    // One type for three slots gives Gray and then Colorless twice. Unlike PaintableSurface, the
    // switcher does not repeat the last type for the slots beyond the list.
    EXPECT_EQ(Names(*switcher->renderer), (std::vector<std::string>{"Gray", "Colorless", "Colorless"}));
    PaintTrigger& trigger = Trigger();
    trigger.customPaintStats = true;
    trigger.paintFinalRadius = 0.5f;
    trigger.CreatePaintExplosion({0, 0, 0}, {0, 0, -1}, 1, 1, engine::Quaternion::identity());
    Frames(1);
    EXPECT_EQ(switcher->alreadyActivated, c.switched);
    EXPECT_EQ(Names(*switcher->renderer)[0], c.switched ? "Own0" : "Gray");
    world().Destroy(o);
    // The explosion lasts 0.15 s, about 9 frames. Twenty frames let it end and the destroyed box
    // go, so neither is there to disturb the next case.
    Frames(20);
  }
}

// Custom materials are chosen slot by slot: slot 0 has a null entry and falls back to its type,
// White, while in slot 1 the material M wins over Gray.
TEST_F(PaintTest, ASwitcherPrefersItsCustomMaterialsAndSwitchesBackOnce) {
  GameObject* o = Box("Sign", 2);
  auto* switcher = o->AddComponent<TriggerMaterialSwitcher>();
  switcher->colorlessTypes = {ColorlessType::White, ColorlessType::Gray};
  switcher->customColorlessMaterials = {nullptr, NamedMaterial("M")};
  world().MakeLive(*o);
  Frames(1);
  EXPECT_EQ(Names(*switcher->renderer), (std::vector<std::string>{"White", "M"}));
  switcher->Activate();
  EXPECT_EQ(Names(*switcher->renderer), (std::vector<std::string>{"Own0", "Own1"}));
  // A marker: if the second Activate restored the materials again, slot 0 would read Own0 instead
  // of Later.
  switcher->renderer->SetMaterial(0, NamedMaterial("Later"));
  switcher->Activate();  // a second one changes nothing
  EXPECT_EQ(Names(*switcher->renderer)[0], "Later");
  switcher->Deactivate();
  EXPECT_EQ(o->layer(), TagManager::LayerColoredSurface);
}

TEST_F(PaintTest, GeneratedUvsCountTenVerticesARow) {
  GameObject* o = world().CreateDormantObject("Odd");
  auto* r = o->AddComponent<engine::MeshRenderer>();
  auto mesh = std::make_shared<engine::Mesh>();
  // Twelve vertices spill over one row of ten. Their positions are all the same default value, so
  // the UVs can come only from the vertex index.
  mesh->positions.resize(12);
  r->mesh = mesh;
  o->AddComponent<UVCreator>();
  world().MakeLive(*o);
  ASSERT_NE(r->mesh, mesh);  // its own copy: the shared mesh keeps no UVs
  EXPECT_TRUE(mesh->uvs.empty());
  ASSERT_EQ(r->mesh->uvs.size(), 12u);
  // Vertex 11 is the second one in the second row. Its x is the whole number 1, while its y is 11
  // / 10 = 1.1, with the fraction kept and no wrap at 1.
  EXPECT_FLOAT_EQ(r->mesh->uvs[11].x, 1);
  EXPECT_FLOAT_EQ(r->mesh->uvs[11].y, 1.1f);
}

}  // namespace
