// Paintable traps: spreading over the trap-tagged pieces, switching off (also by the trap
// activator, a quarter second after it wakes), the trap's paint explosion, and the fill
// look: its rate carried over between hits, roots driving their linked pieces, the values
// their materials receive, and bullets feeding it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "packages/meshpaint/DecalPainter.h"
#include "paint/PaintExplosionTexture.h"
#include "paint/PaintableTrap.h"
#include "paint/PaintableTrapShader.h"
#include "paint/TrapTagged.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"
#include "weapons/Bullet.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Material;
using engine::Vector3;
using engine::Vector4;

class PaintableTrapTest : public game_testing::GameTest {
 protected:
  /// A trap: "Root" (tagged), "A" (tagged), "Plain" (untagged) holding "B" (tagged), and
  /// "C" (tagged). Dormant until MakeLive.
  struct Tree {
    GameObject *root, *a, *plain, *b, *c;
  };
  Tree MakeTree(bool rootTagged = true) {
    Tree t;
    t.root = Piece("Root", nullptr, rootTagged);
    t.a = Piece("A", t.root, true);
    t.plain = Piece("Plain", t.root, false);
    t.b = Piece("B", t.plain, true);
    t.c = Piece("C", t.root, true);
    return t;
  }
  /// A box piece with a lit grey material of its own.
  GameObject* Piece(const char* name, GameObject* parent, bool tagged) {
    GameObject* o = world().CreateDormantObject(name, parent ? &parent->transform() : nullptr);
    if (tagged) o->SetTag("Trap");
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box());
    r->SetMaterial(0, grey_);
    return o;
  }
  static const Material& Look(GameObject* o) { return *o->GetComponent<engine::MeshRenderer>()->drawnMaterial(0); }

  std::shared_ptr<const Material> grey_ = std::make_shared<Material>(engine::ShaderKind::TrapFill, "Grey");
};

TEST_F(PaintableTrapTest, TheSearchFindsTaggedPiecesDepthFirstThroughUntaggedOnes) {
  for (bool rootTagged : {true, false}) {
    Tree t = MakeTree(rootTagged);
    world().MakeLive(*t.root);
    std::vector<GameObject*> expected = {t.a, t.b, t.c};
    if (rootTagged) expected.insert(expected.begin(), t.root);
    EXPECT_EQ(FindTrapTagged(t.root->transform()), expected) << rootTagged;
    engine::Destroy(t.root);
    Frames(1);
  }
}

TEST_F(PaintableTrapTest, TheRootLinksEachTaggedPieceOnceAndLeavesEquippedOnesAlone) {
  Tree t = MakeTree();
  auto* trap = t.root->AddComponent<PaintableTrap>();
  trap->Init(nullptr, nullptr, 2, 6, 0.5f);
  auto* own = t.c->AddComponent<PaintableTrap>();  // a piece with values of its own
  own->paintStartRadius = 9;
  auto* shader = t.root->AddComponent<PaintableTrapShader>();
  shader->fill = 0.4f;
  auto* ownShader = t.c->AddComponent<PaintableTrapShader>();
  world().MakeLive(*t.root);
  Frames(2);  // the linked components run their own first frames too

  ASSERT_EQ(trap->linkedTraps.size(), 2u);
  EXPECT_EQ(trap->linkedTraps[0].get(), t.a->GetComponent<PaintableTrap>());
  EXPECT_EQ(trap->linkedTraps[1].get(), t.b->GetComponent<PaintableTrap>());
  for (const auto& linked : trap->linkedTraps) {
    EXPECT_FLOAT_EQ(linked->paintStartRadius, 2);
    EXPECT_FLOAT_EQ(linked->paintFinalRadius, 6);
    EXPECT_FLOAT_EQ(linked->paintLifetime, 0.5f);
    EXPECT_TRUE(linked->isActive);
    EXPECT_TRUE(linked->linkedTraps.empty());  // found its tagged pieces equipped already
  }
  EXPECT_FLOAT_EQ(own->paintStartRadius, 9);
  EXPECT_EQ(t.plain->GetComponent<PaintableTrap>(), nullptr);

  ASSERT_EQ(shader->linkedTraps.size(), 2u);
  EXPECT_EQ(shader->linkedTraps[0]->gameObject().name, "A");
  EXPECT_EQ(shader->linkedTraps[1]->gameObject().name, "B");
  EXPECT_EQ(shader->linkedTraps[0]->parentPart.get(), shader);
  EXPECT_EQ(ownShader->parentPart.get(), nullptr);
  ASSERT_EQ(shader->children.size(), 4u);  // the root itself first, then A, B, C
  EXPECT_EQ(shader->children[0].get(), t.root);
  EXPECT_EQ(shader->children[3].get(), t.c);
  // The linked pieces wear the root's fill from the start; the one of its own does not.
  EXPECT_FLOAT_EQ(Look(t.b).GetFloat(Material::Fill, -1), 0.4f);
  EXPECT_FLOAT_EQ(Look(t.c).GetFloat(Material::Fill, -1), 0);
  std::vector<PaintableTrap*> onRoot;
  t.root->GetComponents(onRoot);
  EXPECT_EQ(onRoot.size(), 1u);
}

/// A trap explosion template (with one decal painter and two ends) and a splash template.
class PaintableTrapExplosionTest : public PaintableTrapTest {
 protected:
  void SetUp() override {
    PaintableTrapTest::SetUp();
    GameObject* p = world().CreateDormantObject("Prefabs");
    auto* prefabs = p->AddComponent<PrefabManager>();
    GameObject* e = world().CreateDormantObject("TrapExplosion");
    e->AddComponent<PaintExplosionTexture>();
    e->AddComponent<packages::DecalPainter>();
    world().CreateDormantObject("End 1", &e->transform());
    world().CreateDormantObject("End 2", &e->transform());
    prefabs->prefabPaintExplosionTrap = e;
    prefabs->prefabParticlePaintExplosion = world().CreateDormantObject("Splash");
    world().MakeLive(*p);
  }
  std::vector<GameObject*> Live(const std::string& name) {
    std::vector<GameObject*> found;
    for (GameObject* o : world().rootObjects())
      if (o->activeInHierarchy() && o->name.rfind(name, 0) == 0) found.push_back(o);
    return found;
  }
};

TEST_F(PaintableTrapExplosionTest, AnActiveTrapSpawnsItsSizedExplosionAndSplash) {
  GameObject* o = world().CreateObject("Trap");
  auto* trap = o->AddComponent<PaintableTrap>();
  auto texture = std::make_shared<engine::Texture>(engine::Texture::Solid(engine::Color::red()));
  trap->Init(nullptr, texture, 1, 5, 0.75f);
  const auto angle = engine::Quaternion::Euler(0, 90, 0);
  trap->CreatePaintExplosion({1, 2, 3}, {1, 2, 2}, 2, angle);
  std::vector<GameObject*> explosions = Live("TrapExplosion"), splashes = Live("Splash");
  ASSERT_EQ(explosions.size(), 1u);
  auto* e = explosions[0]->GetComponent<PaintExplosionTexture>();
  EXPECT_FLOAT_EQ(e->startRadius, 2);
  EXPECT_FLOAT_EQ(e->finalRadius, 10);
  EXPECT_FLOAT_EQ(e->lifeTime, 0.75f);  // not scaled by the modifier
  EXPECT_LT(engine::Quaternion::Angle(explosions[0]->transform().rotation(), angle), 0.01f);
  EXPECT_TRUE(Vector3::Distance(explosions[0]->transform().position(), {1, 2, 3}) < 1e-5f);
  ASSERT_EQ(splashes.size(), 1u);
  EXPECT_TRUE(Vector3::Distance(splashes[0]->transform().localScale(), {1, 1, 1}) < 1e-5f);  // 0.5 × 1 × 2
  EXPECT_TRUE(Vector3::Distance(splashes[0]->transform().position(), {1, 2, 2}) < 1e-5f);
}

TEST_F(PaintableTrapExplosionTest, DeactivateReachesEveryLinkedTrapAndStopsTheirPaint) {
  Tree t = MakeTree();
  auto* trap = t.root->AddComponent<PaintableTrap>();
  world().MakeLive(*t.root);
  Frames(1);
  ASSERT_EQ(trap->linkedTraps.size(), 3u);
  // A trap linked below a linked one (as a nested root would add) is reached too.
  GameObject* deeper = world().CreateObject("Deeper", &t.b->transform());
  auto* deep = deeper->AddComponent<PaintableTrap>();
  trap->linkedTraps[1]->linkedTraps.emplace_back(deep);

  trap->Deactivate();
  std::vector<PaintableTrap*> all = {trap, deep};
  for (const auto& linked : trap->linkedTraps) all.push_back(linked.get());
  for (PaintableTrap* p : all) {
    EXPECT_FALSE(p->isActive) << p->gameObject().name;
    p->CreatePaintExplosion({0, 0, 0}, {0, 0, -1}, 1, engine::Quaternion::identity());
  }
  EXPECT_TRUE(Live("TrapExplosion").empty());
  EXPECT_TRUE(Live("Splash").empty());
}

TEST_F(PaintableTrapExplosionTest, TheActivatorStopsTheTrapsPaintAQuarterSecondAfterWaking) {
  for (float activationTime : {0.0f, 2.0f}) {  // before the trap's effects, however late they come
    Tree t = MakeTree();
    auto* activator = t.root->AddComponent<TrapsActivator>();
    activator->activationTime = activationTime;
    auto* trap = t.root->AddComponent<PaintableTrap>();
    world().MakeLive(*t.root);
    Frames(1);
    ASSERT_EQ(trap->linkedTraps.size(), 3u);
    activator->Activate();
    Frames(14);  // 0.233 s
    EXPECT_TRUE(trap->isActive) << activationTime;
    EXPECT_TRUE(trap->linkedTraps[2]->isActive) << activationTime;
    Frames(2);  // 0.267 s
    EXPECT_FALSE(trap->isActive) << activationTime;
    EXPECT_FALSE(trap->linkedTraps[2]->isActive) << activationTime;
    engine::Destroy(t.root);
    Frames(1);
  }
}

/// A trap root with a shader (hitsToPaint 4, paintTimeDefault 0.5 s) and one linked piece.
class FillTest : public PaintableTrapTest {
 protected:
  void SetUp() override {
    PaintableTrapTest::SetUp();
    GameObject* root = Piece("Root", nullptr, false);
    piece_ = Piece("Piece", root, true);
    shader_ = root->AddComponent<PaintableTrapShader>();
    shader_->hitsToPaint = 4;
    shader_->paintTimeDefault = 0.5f;
    world().MakeLive(*root);
    Frames(1);
    ASSERT_EQ(shader_->linkedTraps.size(), 1u);
    linked_ = shader_->linkedTraps[0].get();
  }
  void Hit(PaintableTrapShader& on, float damage = 1, Vector3 at = {0, 0, 0}) {
    on.CreatePaintExplosion(at, at, damage, 1);
  }
  /// Frames until the fill stops, at most 3 s.
  void Settle() {
    FramesUntil([this] { return shader_->paintTimeCurrent <= 0; }, 180);
  }

  GameObject* piece_ = nullptr;
  PaintableTrapShader* shader_ = nullptr;
  PaintableTrapShader* linked_ = nullptr;
};

TEST_F(FillTest, EachHitFillsItsShareAndCarriesOverWhatTheLastOneOwed) {
  struct Case {
    const char* what;
    int framesBeforeSecondHit;  // -1: one hit only
    float power;                // fill per second after the last hit
    float total;                // fill when it settles
  };
  const Case cases[] = {
      {"one hit at rest", -1, 0.5f, 0.25f},
      {"a second hit with 0.2 s left", 18, 0.7f, 0.5f},  // (0.2 × 0.5) / 0.5 + 0.5
      {"a second hit after the first is done", 40, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shader_->fill = 0;
    shader_->paintTimeCurrent = shader_->paintPowerCurrent = 0;  // at rest
    Hit(*shader_);
    EXPECT_FLOAT_EQ(shader_->paintPowerCurrent, 0.5f);
    EXPECT_FLOAT_EQ(shader_->paintTimeCurrent, 0.5f);
    if (c.framesBeforeSecondHit >= 0) {
      Frames(c.framesBeforeSecondHit);
      // Past its period the time left is a frame's overshoot at most, below 0.
      const float left = shader_->paintTimeCurrent, leftPower = shader_->paintPowerCurrent;
      Hit(*shader_);
      EXPECT_NEAR(shader_->paintPowerCurrent, left * leftPower / 0.5f + 0.5f, 1e-5f);
      if (c.framesBeforeSecondHit == 18) {
        EXPECT_NEAR(shader_->paintPowerCurrent, c.power, 1e-4f);
      }
      EXPECT_FLOAT_EQ(shader_->paintTimeCurrent, 0.5f);
    }
    Settle();
    // Frame-sized steps may overshoot the period by less than one frame's worth.
    EXPECT_NEAR(shader_->fill, c.total, c.power / 60 + 1e-4f);
    const float settled = shader_->fill;
    Frames(10);
    EXPECT_FLOAT_EQ(shader_->fill, settled);  // nothing more without a hit
    EXPECT_FLOAT_EQ(Look(piece_).GetFloat(Material::Fill, -1), settled);
  }
}

TEST_F(FillTest, AHitOnALinkedPieceFillsTheRootWhichDrivesThePiece) {
  const Vector3 at{0.5f, 1, -0.25f};
  Hit(*linked_, 1, at);
  EXPECT_EQ(linked_->paintPowerCurrent, 0);
  EXPECT_EQ(shader_->hitPosition, at);
  EXPECT_FLOAT_EQ(shader_->paintPowerCurrent, 0.5f);
  EXPECT_FLOAT_EQ(Look(piece_).GetFloat(Material::Fill, -1), 0);
  Frames(1);
  EXPECT_GT(shader_->fill, 0);
  EXPECT_FLOAT_EQ(linked_->fill, shader_->fill);
  EXPECT_FLOAT_EQ(Look(piece_).GetFloat(Material::Fill, -1), shader_->fill);
  EXPECT_EQ(Look(piece_).GetVector(Material::HitPosition), (Vector4{at.x, at.y, at.z, 0}));
  EXPECT_FLOAT_EQ(linked_->paintTimeCurrent, 0);  // the piece never fills on its own
}

TEST_F(FillTest, TheMaterialsReceiveTheBorderScaledAndTheHitPositionWithZeroW) {
  shader_->border = 5;
  shader_->borderColor = {1, 0.5f, 0, 1};
  shader_->noiseSegmentSize = 0.3f;
  Hit(*shader_, 1, {1, 2, 3});
  Frames(1);
  for (GameObject* o : {&shader_->gameObject(), piece_}) {
    SCOPED_TRACE(o->name);
    const Material& m = Look(o);
    EXPECT_FLOAT_EQ(m.GetFloat(Material::Border, -1), 0.05f);
    EXPECT_EQ(m.GetColor(Material::BorderColor), (engine::Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(m.GetFloat(Material::NoiseSegmentSize, -1), 0.3f);
    EXPECT_EQ(m.GetVector(Material::HitPosition), (Vector4{1, 2, 3, 0}));
    EXPECT_TRUE(o->GetComponent<engine::MeshRenderer>()->hasInstance(0));
  }
  EXPECT_FLOAT_EQ(linked_->border, 5);  // the field keeps the designer's unit
  EXPECT_FALSE(grey_->HasProperty(Material::Fill));  // the shared material is untouched
}

TEST_F(FillTest, UpdateNowRefreshesEveryMaterialOnceAndClears) {
  shader_->fill = 0.3f;  // a designer's change at rest reaches nothing by itself
  Frames(1);
  EXPECT_FLOAT_EQ(Look(piece_).GetFloat(Material::Fill, -1), 0);
  shader_->updateNow = true;
  Frames(1);
  EXPECT_FALSE(shader_->updateNow);
  EXPECT_FLOAT_EQ(Look(&shader_->gameObject()).GetFloat(Material::Fill, -1), 0.3f);
  EXPECT_FLOAT_EQ(Look(piece_).GetFloat(Material::Fill, -1), 0.3f);
  shader_->fill = 0.6f;
  Frames(2);
  EXPECT_FLOAT_EQ(Look(piece_).GetFloat(Material::Fill, -1), 0.3f);
}

TEST_F(FillTest, TheFillIsNotClampedAndBadValuesIgnoreHits) {
  for (int i = 0; i < 5; ++i) {
    Hit(*shader_);
    Settle();
  }
  EXPECT_GT(shader_->fill, 1.2f);
  EXPECT_GT(Look(piece_).GetFloat(Material::Fill, -1), 1.2f);

  const float before = shader_->fill;
  shader_->hitsToPaint = 0;
  Hit(*linked_);
  Frames(5);
  EXPECT_FLOAT_EQ(shader_->fill, before);
}

TEST_F(FillTest, ABulletOnATrapPartCountsTheHitAndFillsFromWhereItLands) {
  // A wall piece of the trap: on the trap layer, a part of an activator needing 4 hits.
  auto* activator = shader_->gameObject().AddComponent<TrapsActivator>();
  activator->hitsToActivate = 4;
  piece_->SetLayer(TagManager::LayerTrap);
  piece_->transform().SetPosition({0, 0, 5});
  piece_->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.2f});
  auto* part = piece_->AddComponent<TrapPart>();
  part->Init(activator);

  GameObject* b = world().CreateDormantObject("Bullet");
  b->SetLayer(TagManager::LayerBullet);
  b->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  b->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
  auto* bullet = b->AddComponent<Bullet>();
  bullet->speed = 30;
  world().MakeLive(*b);
  bullet->SetDirection({0, 0, 1});
  ASSERT_TRUE(FramesUntil([&] { return shader_->paintTimeCurrent > 0; }, 60));
  EXPECT_EQ(activator->hits, 1);
  EXPECT_FLOAT_EQ(shader_->paintPowerCurrent, 0.25f / 0.5f);
  EXPECT_NEAR(shader_->hitPosition.z, 4.9f, 0.01f);  // the near face
  EXPECT_NEAR(shader_->hitPosition.x, 0, 0.01f);
}

// The shipped demo, as a designer equips a trap: as many damage units to fill it as hits
// to set it off, so it is full when it wakes, and it stops taking paint just after.
TEST_F(PaintableTrapTest, TheShippedDemoTrapIsFullWhenItWakes) {
  game_testing::ShippedData data(world());
  GameObject* proto = data.Template("traps/PaintTrapDemo");
  ASSERT_NE(proto, nullptr);
  GameObject* trap = engine::Instantiate(*proto);
  Frames(1);
  engine::Transform* found = trap->transform().Find("Model");
  ASSERT_NE(found, nullptr);
  GameObject* model = &found->gameObject();
  auto* part = model->GetComponent<TrapPart>();
  auto* shader = model->GetComponent<PaintableTrapShader>();
  ASSERT_NE(part, nullptr);
  ASSERT_NE(shader, nullptr);  // linked by the root
  const Vector3 at = model->transform().position() + Vector3{0, 0, -0.5f};
  for (int hit = 0; hit < 4; ++hit) {  // as a bullet's impact does
    part->GetHit();
    shader->CreatePaintExplosion(at, at, 1, 1);
    Frames(12);
  }
  Frames(30);
  EXPECT_TRUE(trap->GetComponent<TrapsActivator>()->alreadyActivated);
  EXPECT_NEAR(Look(model).GetFloat(Material::Fill, -1), 1, 0.02f);
  EXPECT_EQ(Look(model).shader, engine::ShaderKind::TrapFill);
  EXPECT_FALSE(trap->GetComponent<PaintableTrap>()->isActive);
  EXPECT_FALSE(model->GetComponent<PaintableTrap>()->isActive);
}

}  // namespace
