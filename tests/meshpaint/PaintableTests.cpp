// Paintables in a world: activation and its callbacks, bad set-ups, the hit emitters that
// find surfaces through physics, and the painted fraction.
#include <functional>
#include <string>

#include "PaintTestWorld.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/physics/SphereCollider.h"
#include "packages/meshpaint/HitBetween.h"
#include "packages/meshpaint/HitNearby.h"
#include "packages/meshpaint/PaintRelay.h"
#include "packages/meshpaint/PaintCoverage.h"
#include "packages/meshpaint/RegisterMeshpaint.h"
#include "packages/meshpaint/SpherePainter.h"

namespace meshpaint_test {
namespace {

// Exercises painting at the level of a whole world. Strokes arrive either by calling a Paintable
// directly or from an emitter object whose sphere painter supplies the brush while the world
// steps. The first stroke on an on-first-paint object bakes its canvas and then colours it, so
// results are read back from canvas texels, painted fractions and the activation flag. Frames
// advance at a fixed 60 per second, which makes emission counts predictable. Layer names are
// static state that outlives a world, so the fixture resets them before and after each test.
class PaintableTest : public PaintTest {
 protected:
  void SetUp() override { LayerMask::Reset(); }
  void TearDown() override { LayerMask::Reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
  }
  /// A paint explosion's core: an emitter with one sphere painter at position.
  template <class Emitter>
  Emitter* MakeEmitter(Vector3 position, float radius, float interval = 0) {
    GameObject* g = world.CreateObject("Explosion");
    g->transform().SetPosition(position);
    auto* painter = g->AddComponent<SpherePainter>();
    painter->radius = radius;
    painter->hardness = 1;
    painter->color = Color::red();
    auto* emitter = g->AddComponent<Emitter>();
    // With the default interval of 0 the emitter strokes on each stepped frame, so one frame is
    // enough for a test that needs a single stroke.
    emitter->interval = interval;
    return emitter;
  }
  /// A paintable unit box with a collider, activated on first paint.
  GameObject* Crate(const std::string& name, Vector3 position, int layer = 0) {
    // Activation on first paint lets a test use isActivated() as evidence: a crate that no stroke
    // reached stays inactive and has no canvas to read.
    GameObject* g = MakePaintable(name, box, 32, PaintableActivation::OnFirstPaint);
    g->transform().SetPosition(position);
    g->SetLayer(layer);
    g->AddComponent<BoxCollider>();
    return g;
  }
};

TEST_F(PaintableTest, FirstPaintActivatesWithActivatingBeforeActivated) {
  GameObject* g = MakePaintable("Wall", box, 32, PaintableActivation::OnFirstPaint);
  auto* renderer = g->GetComponent<MeshRenderer>();
  Paintable& paintable = PaintableOf(g);
  std::vector<std::string> calls;
  auto grey = std::make_shared<Material>(ShaderKind::Lit, "Grey copy");
  grey->SetColor(Material::BaseColor, Color(0.5f, 0.5f, 0.5f, 1));
  paintable.activating.AddListener([&] {
    calls.push_back(TextureOf(g).isPrepared() ? "activating after bake" : "activating");
    // The swap happens after the activating call but before the bake, so the canvas has to be
    // built from this grey material and not from the white one the object started with.
    renderer->SetMaterial(0, grey);  // a listener may still swap the material
  });
  paintable.activated.AddListener(
      [&] { calls.push_back(TextureOf(g).isPrepared() ? "activated" : "activated before bake"); });

  // Frames alone must not activate the object; only the stroke below may.
  Frames(2);
  EXPECT_FALSE(paintable.isActivated());
  EXPECT_TRUE(calls.empty());
  // The stroke that triggers activation is not lost: it already writes texels itself.
  EXPECT_GT(paintable.Paint(Sphere({0.5f, 0, 0}, 0.2f)).texelsWritten, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"activating", "activated"}));
  EXPECT_TRUE(paintable.isActivated());

  // The paint texture sits on the renderer's own copy of the material the listener put
  // there, with the material's grey taken into it: the look is unchanged until painted.
  const Material* drawn = renderer->drawnMaterial(0);
  EXPECT_EQ(drawn->GetTexture(Material::BaseMap).get(), TextureOf(g).canvas()->texture().get());
  EXPECT_EQ(drawn->GetColor(Material::BaseColor), Color::white());
  EXPECT_EQ(grey->GetColor(Material::BaseColor), Color(0.5f, 0.5f, 0.5f, 1));  // shared one untouched
  // 0.5 × 255 = 127.5, stored as 128. This texel took no paint, so it still shows the colour taken
  // from the material.
  EXPECT_EQ(PixelOf(CanvasOf(g), 0, 0), (Rgba{128, 128, 128, 255}));

  paintable.Activate();
  paintable.Paint(Sphere({0.5f, 0, 0}, 0.2f));
  EXPECT_EQ(calls.size(), 2u);  // once only
}

TEST_F(PaintableTest, ActivationSettings) {
  struct Case {
    PaintableActivation activation;
    bool activeAfterStart;
    bool activeAfterPaint;
  };
  const Case cases[] = {{PaintableActivation::OnStart, true, true},
                        {PaintableActivation::OnFirstPaint, false, true},
                        {PaintableActivation::Manual, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.activation));
    GameObject* g = MakePaintable("Wall", box, 32, c.activation);
    // One frame gives the OnStart case its chance to activate before any paint arrives.
    Frames(1);
    EXPECT_EQ(PaintableOf(g).isActivated(), c.activeAfterStart);
    const StrokeResult r = PaintableOf(g).Paint(Sphere({0.5f, 0, 0}, 0.2f));
    EXPECT_EQ(PaintableOf(g).isActivated(), c.activeAfterPaint);
    // A stroke on a manual paintable that nobody activated writes nothing and does not activate
    // it.
    EXPECT_EQ(r.texelsWritten > 0, c.activeAfterPaint);
  }
}

TEST_F(PaintableTest, BadSetUpsLogOneLineAndStayUnpainted) {
  auto noUvs = std::make_shared<Mesh>(Mesh::Box());
  noUvs->uvs.clear();
  struct Case {
    const char* what;
    std::function<GameObject*()> make;
    const char* said;
  };
  const Case cases[] = {
      {"no renderer",
       [&] {
         GameObject* g = world.CreateObject("Bare");
         g->AddComponent<Paintable>()->activation = PaintableActivation::Manual;
         g->AddComponent<PaintableTexture>();
         return g;
       },
       "no MeshRenderer"},
      {"renderer without a mesh",
       [&] {
         GameObject* g = MakePaintable("Bare", box);
         g->GetComponent<MeshRenderer>()->mesh = nullptr;
         return g;
       },
       "no mesh"},
      {"mesh without UVs", [&] { return MakePaintable("Bare", noUvs); }, "no UVs"},
      {"slot the mesh lacks",
       [&] {
         GameObject* g = MakePaintable("Bare", box);
         // Slot 3 gets a material on purpose, so that the missing submesh is the only thing left
         // to report.
         g->GetComponent<MeshRenderer>()->SetMaterial(3, std::make_shared<Material>());
         TextureOf(g).slot = 3;
         return g;
       },
       "slot 3 does not exist"},
      {"slot without a material",
       [&] {
         GameObject* g = MakePaintable("Bare", box);
         // MakePaintable gives a material to each submesh of the box and slot 1 is beyond them, so
         // this slot has neither material nor submesh. The expected line names the material, which
         // fixes which of the two is reported.
         TextureOf(g).slot = 1;
         return g;
       },
       "no material in slot 1"},
      {"no paintable texture",
       [&] {
         GameObject* g = MakePaintable("Bare", box);
         // Activation is manual here, so the frame that follows the destruction cannot activate
         // the object and log before the capture starts.
         world.Destroy(&TextureOf(g));
         Frames(1);
         return g;
       },
       "no PaintableTexture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = c.make();
    // The capture starts after make(), so the single expected line has to come from Activate or
    // Paint and not from building the object.
    LogCapture log;
    int activated = 0;
    PaintableOf(g).activated.AddListener([&] { ++activated; });
    PaintableOf(g).Activate();
    // A radius of 5 covers the whole box, so zero texels can only come from the bad set-up.
    // Painting after Activate also shows that the complaint is not repeated for each stroke.
    const StrokeResult r = PaintableOf(g).Paint(Sphere({0, 0, 0}, 5.0f));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Bare"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.said), std::string::npos) << log.lines[0];
    EXPECT_EQ(activated, 1);  // activation still completes
    EXPECT_TRUE(PaintableOf(g).textures().empty());
    EXPECT_EQ(r.texelsWritten, 0);
    world.Destroy(g);
    Frames(1);
  }
}

TEST_F(PaintableTest, RevealWithoutASourceLogsOnceAndPaintsNothing) {
  GameObject* g = MakePaintable("Wall", box);
  PaintableOf(g).Activate();
  LogCapture log;
  PaintBrush reveal = Sphere({0.5f, 0, 0}, 0.3f);
  reveal.blend = PaintBlend::Reveal;
  // The brush itself reaches the +x face, so only the missing source texture stops it. Three
  // strokes must still share one log line.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PaintableOf(g).Paint(reveal).texelsWritten, 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PaintableTest, BrushesPaintOnlyTheirOwnGroup) {
  GameObject* g = MakePaintable("Wall", box);
  // This is the second PaintableTexture on the object. TextureOf returns the one MakePaintable
  // added first, so the emission texture is reached through this pointer.
  auto* emission = g->AddComponent<PaintableTexture>();
  emission->group = 60;
  emission->property = "_EmissionMap";
  emission->resolution = 32;
  PaintableOf(g).Activate();
  ASSERT_EQ(PaintableOf(g).textures().size(), 2u);
  PaintBrush glow = Sphere({0.5f, 0, 0}, 0.3f);
  glow.group = 60;
  PaintableOf(g).Paint(glow);
  EXPECT_EQ(TextureOf(g).canvas()->paintedTexelCount(), 0);
  EXPECT_GT(emission->canvas()->paintedTexelCount(), 0);
  // No emission colour on the material: the canvas starts black, as the shader drew it.
  EXPECT_EQ(PixelOf(*emission->canvas()->texture(), 0, 0), (Rgba{0, 0, 0, 255}));
}

TEST_F(PaintableTest, HitNearbyPaintsThePaintablesWithinReachOnItsLayers) {
  LayerMask::SetName(8, "Surface");
  GameObject* near = Crate("Near", {0, 0, 0}, 8);
  GameObject* otherLayer = Crate("Other layer", {1.2f, 0, 0}, 0);
  GameObject* far = Crate("Far", {0, 0, 5}, 8);
  // The brush spans x from 0.1 to 1.1. The near crate ends at 0.5 and the other-layer crate begins
  // at 0.7, so both are in reach and only the mask keeps the second one clean. The far crate
  // begins at z = 4.5 and is on the right layer but out of reach.
  auto* emitter = MakeEmitter<HitNearby>({0.6f, 0, 0}, 0.5f);
  emitter->SetLayerMask(1u << 8);
  Frames(1);
  EXPECT_GT(TextureOf(near).paintedFraction(), 0.0f);
  EXPECT_FALSE(PaintableOf(otherLayer).isActivated());
  EXPECT_FALSE(PaintableOf(far).isActivated());
}

TEST_F(PaintableTest, ARelayHandsItsCollidersPaintToItsShownEnabledTargets) {
  // A limb with the collider, and body pieces without colliders that the relay names; a
  // Paintable of the collider's own would take the paint itself, relay or not.
  GameObject* limb = world.CreateObject("Limb");
  limb->AddComponent<BoxCollider>();
  auto* relay = limb->AddComponent<PaintRelay>();
  GameObject* shown = MakePaintable("Shown", box, 32, PaintableActivation::OnFirstPaint);
  GameObject* hidden = MakePaintable("Hidden", box, 32, PaintableActivation::OnFirstPaint);
  hidden->SetActive(false);
  GameObject* disabled = MakePaintable("Disabled", box, 32, PaintableActivation::OnFirstPaint);
  PaintableOf(disabled).SetEnabled(false);
  // The last reference is empty: the relay has to pass over it as it does the hidden and disabled
  // targets.
  relay->targets = {Ref<GameObject>(shown), Ref<GameObject>(hidden), Ref<GameObject>(disabled), Ref<GameObject>()};
  GameObject* own = Crate("OwnPaintable", {0, 0, 3});
  own->AddComponent<PaintRelay>()->targets = {Ref<GameObject>(hidden)};

  // The two emitters stand 3 apart with a reach of 0.5, so the first meets only the limb and the
  // second only the crate with its own Paintable.
  MakeEmitter<HitNearby>({0.6f, 0, 0}, 0.5f);
  MakeEmitter<HitNearby>({0.6f, 0, 3}, 0.5f);
  Frames(1);
  EXPECT_GT(TextureOf(shown).paintedFraction(), 0.0f);
  EXPECT_FALSE(PaintableOf(hidden).isActivated());
  EXPECT_FALSE(PaintableOf(disabled).isActivated());
  EXPECT_GT(TextureOf(own).paintedFraction(), 0.0f);
}

TEST_F(PaintableTest, EmittersEmitEveryIntervalWhileAlive) {
  struct Case {
    float interval;
    uint64_t strokes;  // in 30 frames at 60 fps
  };
  // 30 frames last 0.5 s and the first stroke falls in the first frame. At 0.1 s, or 6 frames,
  // strokes come at about frames 1, 7, 13, 19 and 25, which makes 5. At 1 s only the first fits.
  for (const Case c : {Case{0, 30}, Case{0.1f, 5}, Case{1.0f, 1}}) {
    SCOPED_TRACE(c.interval);
    GameObject* target = Crate("Target", {0, 0, 0});
    auto* emitter = MakeEmitter<HitNearby>({0.6f, 0, 0}, 0.3f, c.interval);
    Frames(1);
    // The baseline is read after the first stroke, so whatever activation added to the version
    // cancels out. The + 1 below puts that first stroke back into the count.
    const uint64_t first = CanvasOf(target).version();
    EXPECT_GT(first, 0u);
    Frames(29);
    // Each stroke marks the texture dirty once.
    EXPECT_EQ(CanvasOf(target).version() - first + 1, c.strokes);
    // The next case builds its target in the same place, so a surviving emitter would add its
    // strokes to the new count.
    world.Destroy(&emitter->gameObject());
    world.Destroy(target);
    Frames(1);
  }
}

TEST_F(PaintableTest, HitBetweenPaintsWhereTheSegmentMeetsASurface) {
  GameObject* target = Crate("Target", {0, 0, 0});
  auto* emitter = MakeEmitter<HitBetween>({0, 0, 0}, 0.2f);
  Transform* front = &world.CreateObject("Front", &emitter->transform())->transform();
  Transform* back = &world.CreateObject("Back", &emitter->transform())->transform();
  // The segment enters the box at z = -0.5 and leaves at z = 0.5. Paint at the exit would lie 1.0
  // from the entry point and fail the distance check below.
  front->SetPosition({0.2f, 0.1f, -2});
  back->SetPosition({0.2f, 0.1f, 2});
  emitter->from = front;
  emitter->to = back;
  Frames(1);

  int painted = 0;
  for (const SurfaceTexel& t : TextureOf(target).canvas()->map().texels()) {
    // The canvas starts white and the brush is red, so a green value below 255 marks a painted
    // texel. The crate sits unrotated at the origin, so local texel positions equal world
    // positions.
    if (PixelOf(CanvasOf(target), t.u, t.v).g == 255) continue;
    ++painted;
    // Around the entry point (0.2, 0.1, -0.5) on the near face only.
    ASSERT_LT(Vector3::Distance(t.position(), {0.2f, 0.1f, -0.5f}), 0.21f);
  }
  EXPECT_GT(painted, 0);

  LogCapture log;
  emitter->to = nullptr;
  // The emitter tries on each of the three frames, but the missing end point is reported once.
  Frames(3);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PaintableTest, PaintedFractionPerTextureAndForTheWorld) {
  GameObject* painted = Crate("Painted", {0, 0, 0});
  GameObject* half = Crate("Half", {5, 0, 0});
  GameObject* untouched = Crate("Untouched", {10, 0, 0});
  // Activated but never painted, this crate adds its texels to the world's total and nothing to
  // the painted count.
  PaintableOf(untouched).Activate();
  // A corner of the unit box is about 0.87 from its centre, so a radius of 1 covers all of it.
  PaintableOf(painted).Paint(Sphere({0, 0, 0}, 1.0f));
  PaintableOf(half).Paint(Sphere({5, 0, 0.5f}, 0.5f));  // a disc on the +z face, a rim of the sides
  EXPECT_FLOAT_EQ(TextureOf(painted).paintedFraction(), 1.0f);
  const float halfFraction = TextureOf(half).paintedFraction();
  // The disc covers π/4, about 0.785, of one face. With equal shares for the six faces that is
  // about 0.13 of the surface, just above the lower bound.
  EXPECT_GT(halfFraction, 0.1f);
  EXPECT_LT(halfFraction, 0.5f);
  EXPECT_EQ(TextureOf(untouched).paintedFraction(), 0.0f);

  // Painting the same texels again adds nothing.
  PaintableOf(painted).Paint(Sphere({0, 0, 0}, 1.0f));
  // The three crates share one mesh and one resolution, so one count stands for each. With a half
  // fraction of 0.13 the world's fraction would be 1.13 / 3, about 0.38.
  const int64_t perBox = TextureOf(painted).canvas()->surfaceTexelCount();
  const PaintCoverage c = PaintCoverage::Measure(world);
  EXPECT_EQ(c.surfaceTexels, 3 * perBox);
  EXPECT_EQ(c.paintedTexels, perBox + TextureOf(half).canvas()->paintedTexelCount());
  EXPECT_FLOAT_EQ(c.fraction(), (1.0f + halfFraction) / 3.0f);
}

TEST(MeshpaintRegistrationTest, ComponentsAreKnownByTheirDataNames) {
  RegisterMeshpaintComponents();
  for (const char* name : {"Paintable", "PaintableTexture", "SpherePainter", "DecalPainter", "HitNearby", "HitBetween", "PaintRelay"}) {
    const ComponentType* type = ComponentRegistry::Find(name);
    // The assertion ends the test on an unknown name, before the null pointer would be
    // dereferenced on the next line.
    ASSERT_NE(type, nullptr) << name;
    EXPECT_FALSE(type->fields->empty()) << name;
  }
}

}  // namespace
}  // namespace meshpaint_test
