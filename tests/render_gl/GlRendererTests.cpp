// The GL renderer on Mesa's software GL: what lands in the picture (a lit box against the
// background, one-sided planes, particles), batching of shared materials, texture updates
// by dirty rectangle, tinted materials, screenshots, shadows from the light, the sky gradient
// and distance fog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/GlTestContext.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 96, kHeight = 128;

struct Rgb {
  int r, g, b;
};

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing context is a broken test machine, not a reason to skip.
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    Screen::SetSize(kWidth, kHeight);
    world_ = std::make_unique<World>(7);
    renderer_ = &GlRenderer::Of(*world_);
    GameObject* cam = world_->CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -5});  // looking along +z at the origin
    camera_ = cam->AddComponent<Camera>();
    camera_->backgroundColor = {0, 0, 1, 1};
    GameObject* sun = world_->CreateObject("Sun");
    sun->transform().SetForward({0, 0, 1});  // shining straight away from the camera
    light_ = sun->AddComponent<Light>();
    light_->ambientColor = {0, 0, 0, 1};
  }
  void TearDown() override {
    world_.reset();  // GL objects go while the context is current
  }

  static std::shared_ptr<Material> Lit(Color c) {
    auto m = std::make_shared<Material>(ShaderKind::Lit);
    m->SetColor(Material::BaseColor, c);
    return m;
  }
  MeshRenderer* AddBox(Vector3 at, std::shared_ptr<const Material> material, std::shared_ptr<const Mesh> mesh = nullptr) {
    GameObject* o = world_->CreateObject("Box");
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh ? mesh : box_;
    r->SetMaterial(0, std::move(material));
    return r;
  }
  void Frame() { world_->Step(1.0 / 60.0); }
  /// The pixel showing a world point.
  Rgb PixelAt(Vector3 world) const {
    const Vector3 p = camera_->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static Rgb Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  gltest::GlTestContext& gl_ = gltest::GlTestContext::Get(kWidth, kHeight);
  std::unique_ptr<World> world_;
  GlRenderer* renderer_ = nullptr;
  Camera* camera_ = nullptr;
  Light* light_ = nullptr;
  std::shared_ptr<const Mesh> box_ = std::make_shared<Mesh>(Mesh::Box());
};

TEST_F(GlRendererTest, ALitBoxCoversTheCentreAndTheBackgroundTheCorners) {
  AddBox({0, 0, 0}, Lit({1, 0, 0, 1}));
  Frame();
  const Rgb centre = Pixel(kWidth / 2, kHeight / 2);
  // Facing the camera, the light falls head-on on the near face: full red.
  EXPECT_GT(centre.r, 240);
  EXPECT_LT(centre.g, 10);
  EXPECT_LT(centre.b, 10);
  const Rgb corner = Pixel(1, 1);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.b, 255);
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  EXPECT_EQ(renderer_->stats().triangles, 12);

  // Light from behind the box leaves only the ambient term; unlit ignores the light.
  light_->transform().SetForward({0, 0, -1});
  light_->ambientColor = {0.5f, 0.5f, 0.5f, 1};
  Frame();
  EXPECT_NEAR(Pixel(kWidth / 2, kHeight / 2).r, 128, 3);
  auto unlit = std::make_shared<Material>(ShaderKind::Unlit);
  unlit->SetColor(Material::BaseColor, Color::green());
  world_->FindObjectOfType<MeshRenderer>()->SetMaterial(0, unlit);
  Frame();
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).g, 250);
}

TEST_F(GlRendererTest, ATintedMaterialDrawsInItsTintTimesItsBaseColour) {
  auto m = std::make_shared<Material>(ShaderKind::Unlit);
  m->SetColor(Material::BaseColor, {1, 1, 0.5f, 1});
  m->tintProperty = Material::PropertyToID("Color_8F0C0815");
  m->SetColor(m->tintProperty, {0, 1, 1, 1});
  AddBox({0, 0, 0}, m);
  Frame();
  const Rgb centre = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_LT(centre.r, 5);
  EXPECT_GT(centre.g, 250);
  EXPECT_NEAR(centre.b, 128, 3);
}

TEST_F(GlRendererTest, NothingButTheClearWithoutACamera) {
  AddBox({0, 0, 0}, Lit(Color::red()));
  camera_->SetEnabled(false);
  Frame();
  const Rgb centre = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_EQ(centre.r + centre.g + centre.b, 0);
  EXPECT_EQ(renderer_->stats().drawCalls, 0);
}

TEST_F(GlRendererTest, DrawsItsOwnWorldWhicheverWorldIsCurrent) {
  AddBox({0, 0, 0}, Lit(Color::red()));
  World other(7);  // now current, with a camera of its own and nothing to draw
  GameObject* cam = other.CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -5});
  cam->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
  Frame();
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 240);
  EXPECT_EQ(Pixel(1, 1).b, 255);
  EXPECT_EQ(Pixel(1, 1).g, 0);
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

TEST_F(GlRendererTest, PlanesAreOneSidedAndInactiveObjectsAreNotDrawn) {
  auto plane = std::make_shared<Mesh>(Mesh::Plane());
  // A plane facing -z (towards the camera), then turned away.
  MeshRenderer* r = AddBox({0, 0, 0}, Lit(Color::white()), plane);
  r->transform().SetEulerAngles({-90, 0, 0});
  ASSERT_LT(r->transform().up().z, -0.99f);
  light_->transform().SetForward({0, 0, 1});
  Frame();
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 200);
  r->transform().SetEulerAngles({90, 0, 0});
  Frame();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2).b, 255);
  r->transform().SetEulerAngles({-90, 0, 0});
  r->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2).b, 255);
  EXPECT_EQ(renderer_->stats().drawCalls, 0);
}

TEST_F(GlRendererTest, SharedMaterialsBatchIntoFewerDrawCalls) {
  constexpr int kBoxes = 12;
  auto shared = Lit(Color::white());
  for (int i = 0; i < kBoxes; ++i) AddBox({static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 1.0f, 4}, shared);
  Frame();
  const RenderStats batched = renderer_->stats();
  EXPECT_EQ(batched.triangles, kBoxes * 12);

  World other(7);
  GlRenderer& separate = GlRenderer::Of(other);
  GameObject* cam = other.CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -5});
  cam->AddComponent<Camera>();
  for (int i = 0; i < kBoxes; ++i) {
    GameObject* o = other.CreateObject("Box");
    o->transform().SetPosition({static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 1.0f, 4});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = box_;
    r->SetMaterial(0, Lit(Color::white()));
  }
  other.Step(1.0 / 60.0);
  EXPECT_EQ(separate.stats().triangles, kBoxes * 12);
  EXPECT_LT(batched.drawCalls, separate.stats().drawCalls);
  EXPECT_EQ(separate.stats().drawCalls, kBoxes);

  // Batching off draws one call per renderer: the same picture, more calls.
  world_->MakeCurrent();
  renderer_->SetBatching(false);
  Frame();
  EXPECT_EQ(renderer_->stats().drawCalls, kBoxes);
  // An instance of its own takes one box out of the batch.
  renderer_->SetBatching(true);
  world_->FindObjectOfType<MeshRenderer>()->material().SetColor(Material::BaseColor, Color::red());
  Frame();
  EXPECT_EQ(renderer_->stats().drawCalls, batched.drawCalls + 1);
}

TEST_F(GlRendererTest, WrittenTexelsReachTheScreenThroughTheirDirtyRectangle) {
  // An unlit plane filling the view, textured 4 × 4 white.
  auto texture = std::make_shared<Texture>(Texture::Solid(Color::white(), 4, 4));
  auto material = std::make_shared<Material>(ShaderKind::Unlit);
  material->SetTexture(Material::BaseMap, texture);
  MeshRenderer* r = AddBox({0, 0, 0}, material, std::make_shared<Mesh>(Mesh::Plane()));
  r->transform().SetEulerAngles({-90, 0, 0});
  r->transform().SetLocalScale({8, 1, 8});
  Frame();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2).g, 255);
  const uint64_t before = texture->version();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, Color::red());
  EXPECT_GT(texture->version(), before);
  Frame();
  const Rgb now = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_EQ(now.r, 255);
  EXPECT_EQ(now.g, 0);
  EXPECT_TRUE(texture->dirtyRect().empty());  // taken by the upload
  // A partial write: only the written quarter changes.
  texture->SetPixel(0, 0, Color::green());
  texture->SetPixel(1, 1, Color::green());
  texture->SetPixel(0, 1, Color::green());
  texture->SetPixel(1, 0, Color::green());
  Frame();
  // Away from texel borders (bilinear filtering mixes neighbours there).
  const Rgb untouched = Pixel(kWidth / 2 + 30, kHeight / 2 + 30);
  const Rgb painted = Pixel(kWidth / 2 - 30, kHeight / 2 - 30);  // texels with u, v < 0.5
  EXPECT_EQ(untouched.r, 255);
  EXPECT_EQ(untouched.g, 0);
  EXPECT_EQ(painted.r, 0);
  EXPECT_EQ(painted.g, 255);
}

TEST_F(GlRendererTest, ParticlesDrawInOneCallPerSystemOverTheScene) {
  AddBox({0, 0, 4}, Lit(Color::red()));
  GameObject* o = world_->CreateObject("Sparks");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0;
  ps->bursts = {{0.0f, 20}};
  ps->startSpeed = 0;
  ps->startSize = 2;
  ps->endSize = 2;
  ps->shape.radius = 0;
  ps->startColor = ps->endColor = Color::green();
  Frame();
  ASSERT_EQ(ps->particleCount(), 20);
  EXPECT_EQ(renderer_->stats().drawCalls, 2);
  const Rgb centre = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.g, 200);
  EXPECT_LT(centre.r, 40);
}

TEST_F(GlRendererTest, SavesTheFramebufferAsPng) {
  AddBox({0, 0, 0}, Lit(Color::red()));
  Frame();
  const std::string path = (std::filesystem::temp_directory_path() / ("splashrush-shot-" + std::to_string(getpid()) + ".png")).string();
  ASSERT_TRUE(SaveFramebufferPng(kWidth, kHeight, path));
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::remove(path.c_str());
  EXPECT_FALSE(SaveFramebufferPng(kWidth, kHeight, "/nonexistent-dir/shot.png"));
}

// A trap-fill box seen face-on, hit at its left edge: grey at fill 0, coloured from the
// hit side at 0.5 with the far side still grey, wholly coloured at 1, lit as "lit" is.
TEST_F(GlRendererTest, TheTrapFillColoursOutwardsFromTheHit) {
  light_->ambientColor = {0.2f, 0.2f, 0.2f, 1};
  auto fill = std::make_shared<Material>(ShaderKind::TrapFill);
  fill->SetColor(Material::BaseColor, {1, 0, 0, 1});
  MeshRenderer* r = AddBox({0, 0, 0}, fill);
  r->transform().SetLocalScale({2.4f, 2.4f, 0.2f});
  Material& look = r->material();
  look.SetVector(Material::HitPosition, {-1.2f, 0, -0.1f, 0});  // middle of the near face's left edge
  look.SetFloat(Material::Border, 0.03f);
  look.SetColor(Material::BorderColor, {0, 1, 0, 1});
  look.SetFloat(Material::NoiseSegmentSize, 0.2f);

  // Red and grey counts in the left and right thirds of the box's picture.
  struct Sides {
    int redNear = 0, redFar = 0, greyNear = 0, greyFar = 0;
  };
  auto count = [&]() {
    Sides s;
    for (int y = kHeight / 2 - 10; y < kHeight / 2 + 10; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = Pixel(x, y);
        const bool red = p.r > 200 && p.g < 40 && p.b < 40;
        const bool grey = p.r > 40 && std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8;
        const bool near = x < kWidth / 3, far = x >= kWidth * 2 / 3;
        s.redNear += red && near;
        s.redFar += red && far;
        s.greyNear += grey && near;
        s.greyFar += grey && far;
      }
    return s;
  };

  look.SetFloat(Material::Fill, 0);
  Frame();
  const Sides none = count();
  EXPECT_EQ(none.redNear + none.redFar, 0);
  EXPECT_GT(none.greyNear, 100);
  EXPECT_GT(none.greyFar, 100);
  // The grey is the red's brightness, lit: 0.299 × (0.2 ambient + 1 light), head-on.
  EXPECT_NEAR(Pixel(kWidth / 2, kHeight / 2).r, 0.299 * 1.2 * 255, 4);

  look.SetFloat(Material::Fill, 0.5f);
  Frame();
  const Sides half = count();
  EXPECT_GT(half.redNear, 100);
  EXPECT_EQ(half.redFar, 0);
  EXPECT_GT(half.greyFar, 100);
  EXPECT_LT(half.greyNear, none.greyNear / 4);

  look.SetFloat(Material::Fill, 1);
  Frame();
  const Sides full = count();
  EXPECT_EQ(full.greyNear + full.greyFar, 0);
  EXPECT_GT(full.redFar, 100);
  EXPECT_EQ(full.redNear, full.redFar);

  // Filled, it is exactly the lit look of the same colour.
  const Rgb filled = Pixel(kWidth / 2, kHeight / 2);
  r->SetMaterial(0, Lit({1, 0, 0, 1}));
  Frame();
  const Rgb lit = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_EQ(filled.r, lit.r);
  EXPECT_EQ(filled.g, lit.g);
}

// Seen from above: a white ground plane, lit at 45 degrees along +x, and a box 2 m above its
// centre whose shadow falls 2 m along +x (the ground there spans x 1..3, z -0.5..0.5).
class ShadowTest : public GlRendererTest {
 protected:
  void SetUp() override {
    GlRendererTest::SetUp();
    camera_->transform().SetPosition({0, 8, 0});
    camera_->transform().SetForward({0, -1, 0});
    light_->transform().SetForward({1, -1, 0});
    light_->ambientColor = {0.2f, 0.2f, 0.2f, 1};
    light_->shadowStrength = 1;
    MeshRenderer* ground = AddBox({0, 0, 0}, Lit(Color::white()), std::make_shared<Mesh>(Mesh::Plane()));
    ground->transform().SetLocalScale({20, 1, 20});
    ground->castShadows = false;  // nothing stands below it
    caster_ = AddBox({0, 2, 0}, Lit(Color::white()));
  }
  MeshRenderer* caster_ = nullptr;
};

// The plane's brightness: ambient 0.2 plus the light at 45 degrees, times what the shadow leaves.
constexpr int kSunlit = static_cast<int>(255 * (0.2 + 0.7071));
constexpr Vector3 kUnderShadow{2, 0, 0};
constexpr Vector3 kAwayFromShadow[] = {{-2, 0, 0}, {2, 0, 2}, {0.5f, 0, 1.5f}, {-1.5f, 0, -1.5f}, {3.25f, 0, 0}};

TEST_F(ShadowTest, ABoxDarkensTheGroundBelowItAlongTheLightAndNowhereElse) {
  Frame();
  EXPECT_GE(renderer_->stats().shadowCasters, 1);
  EXPECT_EQ(renderer_->stats().shadowDrawCalls, 1);
  EXPECT_NEAR(PixelAt(kUnderShadow).r, 255 * 0.2, 4) << "full strength leaves only the ambient light";
  for (Vector3 p : kAwayFromShadow) {
    SCOPED_TRACE(testing::Message() << "ground at " << p.x << ", " << p.z);
    EXPECT_NEAR(PixelAt(p).r, kSunlit, 4);
  }
  // The box's own top faces the light at the same angle: no acne on a lit caster.
  EXPECT_NEAR(PixelAt({0, 2.5f, 0.2f}).r, kSunlit, 4);
}

TEST_F(ShadowTest, StrengthScalesTheShadowAndEitherSwitchTurnsItOff) {
  struct Case {
    const char* what;
    bool lightShadows;
    float strength;
    bool boxCasts;
    int expected;
  };
  const Case cases[] = {
      {"half strength", true, 0.5f, true, static_cast<int>(255 * (0.2 + 0.7071 * 0.5))},
      {"strength 0", true, 0.0f, true, kSunlit},
      {"strength above 1 counts as 1", true, 3.0f, true, static_cast<int>(255 * 0.2)},
      {"light's shadows off", false, 1.0f, true, kSunlit},
      {"box casts no shadow", true, 1.0f, false, kSunlit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    light_->shadows = c.lightShadows;
    light_->shadowStrength = c.strength;
    caster_->castShadows = c.boxCasts;
    Frame();
    EXPECT_NEAR(PixelAt(kUnderShadow).r, c.expected, 4);
    EXPECT_NEAR(PixelAt(kAwayFromShadow[0]).r, kSunlit, 4);
  }
  EXPECT_EQ(renderer_->stats().shadowDrawCalls, 0);  // the last case: nothing casts
}

TEST_F(GlRendererTest, TheSkyFadesFromTheHorizonRowToTheZenithAtTheTop) {
  camera_->clearFlags = CameraClear::Sky;
  camera_->skyZenithColor = {0.1f, 0.2f, 0.9f, 1};
  camera_->skyHorizonColor = {0.9f, 0.8f, 0.6f, 1};
  const Rgb zenith{26, 51, 230}, horizon{230, 204, 153};
  auto near = [](Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  };
  struct Case {
    const char* view;
    Vector3 forward;
    Rgb top, middle, bottom;
  };
  // Vertical field of view 60 degrees: looking 45 degrees down puts the horizon above the top.
  const Case cases[] = {
      {"level", {0, 0, 1}, zenith, horizon, horizon},
      {"looking down past the horizon", {0, -1, 1}, horizon, horizon, horizon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    camera_->transform().SetForward(c.forward);
    Frame();
    const Rgb top = Pixel(kWidth / 2, kHeight - 1), middle = Pixel(kWidth / 2, kHeight / 2 - 2),
              bottom = Pixel(kWidth / 2, 0);
    EXPECT_TRUE(near(top, c.top, 6)) << top.r << " " << top.g << " " << top.b;
    EXPECT_TRUE(near(middle, c.middle, 6)) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_TRUE(near(bottom, c.bottom, 2)) << bottom.r << " " << bottom.g << " " << bottom.b;
  }
  // Halfway between the horizon row and the top, halfway between the colours.
  camera_->transform().SetForward({0, 0, 1});
  Frame();
  const Rgb quarter = Pixel(kWidth / 2, kHeight * 3 / 4);
  EXPECT_NEAR(quarter.r, (zenith.r + horizon.r) / 2, 6);
  EXPECT_NEAR(quarter.b, (zenith.b + horizon.b) / 2, 6);
  // The sky is only where no surface is.
  AddBox({0, 0, 0}, Lit({1, 0, 0, 1}));
  Frame();
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 240);
  EXPECT_LT(Pixel(kWidth / 2, kHeight / 2).g, 10);
  EXPECT_TRUE(near(Pixel(kWidth / 2, kHeight - 1), zenith, 6));
}

// A red box, lit head-on, moved away down the view: untouched before the fog starts, halfway
// to the horizon colour halfway through it, the horizon colour past its end. Unlit looks
// (flashes, glows) keep their colour.
TEST_F(GlRendererTest, FogFadesLitSurfacesToTheHorizonColourWithDistance) {
  camera_->clearFlags = CameraClear::Sky;
  camera_->skyHorizonColor = {0.2f, 0.8f, 0.6f, 1};
  camera_->fog = true;
  camera_->fogStart = 10;
  camera_->fogEnd = 60;
  MeshRenderer* box = AddBox({0, 0, 0}, Lit({1, 0, 0, 1}));
  struct Case {
    float faceDistance;  // from the camera to the box's near face, metres
    float fog;           // expected share of the horizon colour
  };
  for (const Case& c : {Case{5, 0}, Case{10, 0}, Case{35, 0.5f}, Case{48.5f, 0.77f}, Case{80, 1}}) {
    SCOPED_TRACE(testing::Message() << "face at " << c.faceDistance << " m");
    const float size = c.faceDistance * 0.4f;  // keeps the box over the centre pixels
    box->transform().SetLocalScale({size, size, size});
    box->transform().SetPosition({0, 0, -5 + c.faceDistance + size / 2});
    Frame();
    const Rgb p = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(p.r, 255 * (1 - c.fog + 0.2 * c.fog), 4);
    EXPECT_NEAR(p.g, 255 * (0.8 * c.fog), 4);
    EXPECT_NEAR(p.b, 255 * (0.6 * c.fog), 4);
  }
  auto unlit = std::make_shared<Material>(ShaderKind::Unlit);
  unlit->SetColor(Material::BaseColor, Color::red());
  box->SetMaterial(0, unlit);
  Frame();
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 250);
  EXPECT_LT(Pixel(kWidth / 2, kHeight / 2).g, 5);
}

TEST_F(GlRendererTest, ProgramErrorsCarryTheShaderLog) {
  GlProgram good;
  EXPECT_TRUE(good.Build("ok", "layout(location = 0) in vec3 p; void main() { gl_Position = vec4(p, 1.0); }",
                         "out vec4 c; uniform vec4 uTint; void main() { c = uTint; }"))
      << good.error();
  EXPECT_GE(good.Uniform("uTint"), 0);
  EXPECT_EQ(good.Uniform("uMissing"), -1);
  GlProgram bad;
  EXPECT_FALSE(bad.Build("broken", "void main() { gl_Position = vec4(0.0); }", "out vec4 c; void main() { c = nope; }"));
  EXPECT_FALSE(bad.valid());
  EXPECT_NE(bad.error().find("fragment shader"), std::string::npos) << bad.error();
  EXPECT_NE(bad.error().find("nope"), std::string::npos) << bad.error();
}

}  // namespace
