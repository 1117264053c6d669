// The GL renderer on Mesa's software GL: what lands in the picture (a lit box against the
// background, one-sided planes, particles), batching of shared materials, texture updates
// by dirty rectangle, screenshots.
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
