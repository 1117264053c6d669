// Weapon boxes: the hero running through one takes its weapon once, the box spins and goes,
// a box of the weapon already held still gives a fresh one, and a box that cannot hand
// anything over says so and stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedData.h"
#include "common/PrefabManager.h"
#include "common/TagManager.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "player/Player.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponBox.h"
#include "weapons/WeaponSocket.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr WeaponType kAllTypes[] = {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Minigun, WeaponType::Bazooka};

const char* NameOf(WeaponType type) { return EnumValueNames(type)[static_cast<int>(type)].name.data(); }

class WeaponBoxTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    GameTest::TearDown();
  }

  /// A live PrefabManager with a weapon template for each of types, each named after its type.
  void Prefabs(std::initializer_list<WeaponType> types) {
    auto* prefabs = world().CreateDormantObject("Prefabs")->AddComponent<PrefabManager>();
    engine::Ref<GameObject>* slots[] = {&prefabs->prefabWeaponPistol, &prefabs->prefabWeaponShotgun,
                                        &prefabs->prefabWeaponMinigun, &prefabs->prefabWeaponBazooka};
    for (WeaponType type : types) {
      GameObject* gun = world().CreateDormantObject(NameOf(type));
      GameObject* model = world().CreateDormantObject("Model", &gun->transform());
      world().CreateDormantObject("ShootingPoint", &model->transform());
      gun->AddComponent<Weapon>();
      *slots[static_cast<int>(type)] = gun;
    }
    world().MakeLive(prefabs->gameObject());
  }
  /// The running hero as its template builds it: a kinematic body with a trigger capsule,
  /// and a socket holding a weapon of its own ("Start").
  Player& Hero(Vector3 at) {
    GameObject* hero = world().CreateDormantObject("Hero");
    hero->SetTag(TagManager::TagPlayer);
    hero->transform().SetPosition(at);
    auto* body = hero->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* capsule = hero->AddComponent<engine::CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.45f);
    auto* player = hero->AddComponent<Player>();
    GameObject* socket = world().CreateDormantObject("WeaponSocket", &hero->transform());
    socket->AddComponent<WeaponSocket>();
    GameObject* start = world().CreateDormantObject("Start", &socket->transform());
    start->AddComponent<Weapon>();
    world().MakeLive(*hero);
    return *player;
  }
  /// A box as the shipped template builds it: a kinematic body carrying the WeaponBox, and a
  /// child "Collider" with a trigger tagged WeaponBox. Without the component, or without the
  /// child, when asked.
  GameObject* Box(WeaponType type, Vector3 at, bool withComponent = true, bool withCollider = true) {
    GameObject* root = world().CreateDormantObject("Box");
    root->transform().SetPosition(at);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    if (withCollider) {
      GameObject* child = world().CreateDormantObject("Collider", &root->transform());
      child->SetTag(TagManager::TagWeaponBox);
      child->transform().SetLocalPosition({0, 0.7f, 0});
      auto* trigger = child->AddComponent<engine::BoxCollider>();
      trigger->SetTrigger(true);
      trigger->SetSize({1.2f, 1.4f, 1.2f});
    }
    if (withComponent) root->AddComponent<WeaponBox>()->weaponType = type;
    world().MakeLive(*root);
    return root;
  }
  static Weapon* Held(Player& hero) { return hero.weaponSocket->weapon.get(); }
  /// The held weapon's name without the copy's "(Clone)".
  static std::string HeldName(Player& hero) {
    Weapon* w = Held(hero);
    if (!w) return "nothing";
    std::string name = w->gameObject().name;
    return name.substr(0, name.find("(Clone)"));
  }
  /// Runs the hero onto the spot, frame by frame, until it holds another weapon (at most frames).
  bool RunUntilSwapped(Player& hero, Vector3 to, int frames = 10) {
    Weapon* before = Held(hero);
    hero.transform().SetPosition(to);
    return FramesUntil([&] { return Held(hero) != before; }, frames);
  }
  int LinesWith(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
  }

  std::vector<std::string> lines_;

 private:
  int sink_ = -1;
};

TEST_F(WeaponBoxTest, TheHeroTakesTheBoxsWeaponOnceAndTheBoxGoesTheFrameAfter) {
  Prefabs({WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Minigun});
  Player& hero = Hero({0, 0, -4});
  engine::Ref<GameObject> boxObj(Box(WeaponType::Minigun, {0, 0, 0}));
  WeaponBox& box = *boxObj->GetComponent<WeaponBox>();
  Frames(2);
  ASSERT_EQ(box.collider.get(), boxObj->transform().Find("Collider")->gameObject().GetComponent<engine::Collider>());
  EXPECT_EQ(HeldName(hero), "Start");

  ASSERT_TRUE(RunUntilSwapped(hero, {0, 0, 0}));
  EXPECT_EQ(HeldName(hero), "Minigun");
  EXPECT_TRUE(box.alreadyUsed);
  EXPECT_EQ(box.collider->gameObject().layer(), TagManager::LayerNoCollision);
  EXPECT_EQ(LinesWith("now holds a Minigun"), 1);

  // Touched again before it has gone (the same frame, or the next): no second swap.
  Weapon* taken = Held(hero);
  hero.OnTriggerEnter(*box.collider);
  hero.OnTriggerEnter(*box.collider);
  EXPECT_FALSE(box.Use());
  EXPECT_EQ(Held(hero), taken);
  EXPECT_TRUE(boxObj);
  Frames(2);
  EXPECT_FALSE(boxObj);
  EXPECT_EQ(Held(hero), taken);
  EXPECT_EQ(LinesWith("now holds a"), 1);
}

TEST_F(WeaponBoxTest, EachWeaponTypeIsHandedOverAsItsOwnWeapon) {
  Prefabs({WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Minigun, WeaponType::Bazooka});
  Player& hero = Hero({0, 0, -4});
  // Boxes 4 m apart along the hero's run, in an order that changes the weapon each time.
  const WeaponType order[] = {WeaponType::Bazooka, WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Minigun};
  for (int i = 0; i < 4; ++i) Box(order[i], {0, 0, 4.0f * i});
  Frames(1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(NameOf(order[i]));
    ASSERT_TRUE(RunUntilSwapped(hero, {0, 0, 4.0f * i}));
    EXPECT_EQ(HeldName(hero), NameOf(order[i]));
    EXPECT_EQ(Held(hero)->player.get(), &hero);
    EXPECT_EQ(Held(hero)->transform().parent(), &hero.weaponSocket->transform());
  }
}

TEST_F(WeaponBoxTest, ABoxOfTheWeaponAlreadyHeldGivesAFreshOne) {
  Prefabs({WeaponType::Shotgun});
  Player& hero = Hero({0, 0, -4});
  hero.weaponSocket->SetWeapon(WeaponType::Shotgun);
  Frames(1);
  engine::Ref<Weapon> old(Held(hero));
  ASSERT_TRUE(old);
  old->shootCooldownCurrent = 0.5f;  // as if it had just fired
  Box(WeaponType::Shotgun, {0, 0, 0});
  Frames(1);

  ASSERT_TRUE(RunUntilSwapped(hero, {0, 0, 0}));
  EXPECT_EQ(HeldName(hero), "Shotgun");
  EXPECT_EQ(Held(hero)->shootCooldownCurrent, 0);
  Frames(1);
  EXPECT_FALSE(old);  // the one held before is gone
}

TEST_F(WeaponBoxTest, SpinsThirtyDegreesASecondAboutItsOwnUpAxis) {
  Prefabs({WeaponType::Pistol});
  GameObject* box = Box(WeaponType::Pistol, {0, 0, 0});
  const Quaternion tilted = Quaternion::Euler(40, 0, 25);  // its own up is not the world's
  box->transform().SetRotation(tilted);
  const Vector3 up = box->transform().up();
  Frames(60);  // one second
  EXPECT_NEAR(Quaternion::Angle(box->transform().rotation(), tilted * Quaternion::AngleAxis(30, Vector3::up())), 0,
              0.05f);
  EXPECT_NEAR(Vector3::Angle(box->transform().up(), up), 0, 0.05f);
  Frames(120);
  EXPECT_NEAR(Quaternion::Angle(box->transform().rotation(), tilted * Quaternion::AngleAxis(90, Vector3::up())), 0,
              0.05f);
}

// Boxes that cannot hand over a weapon: the hero keeps the one it holds, nothing crashes,
// and one line says why.
struct BadBox {
  const char* name;
  bool prefabManager;
  bool shotgunTemplate;
  bool boxComponent;
  bool colliderChild;
  const char* logged;  // a line containing this, once; null: no WeaponBox line at all
  bool boxStays;
};

std::ostream& operator<<(std::ostream& o, const BadBox& c) { return o << c.name; }

class WeaponBoxBadData : public WeaponBoxTest, public ::testing::WithParamInterface<BadBox> {};

TEST_P(WeaponBoxBadData, TheHeroKeepsItsWeaponAndOneLineSaysWhy) {
  const BadBox& c = GetParam();
  if (c.prefabManager) {
    if (c.shotgunTemplate)
      Prefabs({WeaponType::Pistol, WeaponType::Shotgun});
    else
      Prefabs({WeaponType::Pistol});
  }
  Player& hero = Hero({0, 0, -4});
  engine::Ref<GameObject> box(Box(WeaponType::Shotgun, {0, 0, 0}, c.boxComponent, c.colliderChild));
  Frames(1);
  Weapon* start = Held(hero);

  EXPECT_FALSE(RunUntilSwapped(hero, {0, 0, 0}));
  // Off the box and back onto it: a second touch.
  EXPECT_FALSE(RunUntilSwapped(hero, {0, 0, -4}));
  EXPECT_FALSE(RunUntilSwapped(hero, {0, 0, 0}));
  EXPECT_EQ(Held(hero), start);
  EXPECT_EQ(static_cast<bool>(box), c.boxStays);
  if (WeaponBox* b = box ? box->GetComponent<WeaponBox>() : nullptr) {
    EXPECT_FALSE(b->alreadyUsed);
  }
  if (c.logged) {
    EXPECT_EQ(LinesWith(c.logged), 1) << testing::PrintToString(lines_);
  } else {
    EXPECT_EQ(LinesWith("WeaponBox"), 0) << testing::PrintToString(lines_);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponBoxBadData,
    testing::Values(BadBox{"NoTemplateForItsType", true, false, true, true, "no weapon template for Shotgun", true},
                    BadBox{"NoPrefabManager", false, false, true, true, "no weapon template for Shotgun", true},
                    BadBox{"NoColliderChild", true, true, true, false, "has no \"Collider\" child", true},
                    BadBox{"TaggedColliderWithoutABox", true, true, false, true, nullptr, true}),
    [](const testing::TestParamInfo<BadBox>& info) { return std::string(info.param.name); });

// The shipped box templates: what the hero's contact relies on is in place, and each hands
// out the weapon it is named after.
TEST_F(WeaponBoxTest, ShippedBoxesHoldTheirNamedWeaponBehindATaggedTriggerOnTheirBody) {
  game_testing::ShippedData data(world());
  for (WeaponType type : kAllTypes) {
    const std::string name = std::string("weapons/WeaponBox") + NameOf(type);
    SCOPED_TRACE(name);
    GameObject* tmpl = data.Template(name);
    ASSERT_NE(tmpl, nullptr);
    GameObject* obj = world().Instantiate(*tmpl, {0, 0, 0}, Quaternion::identity());
    auto* box = obj->GetComponent<WeaponBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->WeaponType(), type);
    engine::Collider* collider = box->collider.get();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_TRUE(collider->gameObject().CompareTag(TagManager::TagWeaponBox));
    ASSERT_NE(collider->attachedRigidbody(), nullptr);
    EXPECT_EQ(collider->attachedRigidbody()->GetComponent<WeaponBox>(), box);
    EXPECT_TRUE(collider->attachedRigidbody()->isKinematic());
    EXPECT_NE(obj->transform().Find("Gun"), nullptr);
    engine::Destroy(obj);
  }
  Frames(1);
}

}  // namespace
