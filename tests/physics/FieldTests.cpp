// The physics components' designer fields, as the data loader and Instantiate use them.
#include "PhysicsTestWorld.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/RegisterPhysics.h"

namespace physics_test {
namespace {

// Turns load errors into strings of the form "path: message", so a test can recognise the
// offending field by how the string starts.
class RecordingContext : public LoadContext {
 public:
  void Error(std::string message) override { errors.push_back(jsonPath() + ": " + message); }
  // References to other objects are dropped here: neither callback runs and no error is recorded.
  void ResolveLater(std::string, std::function<void(GameObject*)>, std::function<bool(GameObject*)>,
                    std::string) override {}
  GameObject* Template(const std::string&) override { return nullptr; }
  std::vector<std::string> errors;
};

class FieldTest : public PhysicsTest {
 protected:
  // The base call resets the layers. Registration has to come before any Load, which finds
  // component types by name.
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterPhysicsComponents();
  }
  /// Adds the registered type to a dormant object and loads fields into it.
  Component* Load(GameObject* dormant, const char* type, const char* json, RecordingContext& ctx) {
    // An unknown name fails the test without stopping it and gives the caller null, so a caller
    // that uses the result must check it first.
    const ComponentType* t = ComponentRegistry::Find(type);
    EXPECT_NE(t, nullptr) << type;
    if (!t) return nullptr;
    Component* c = dormant->AddComponent(*t);
    // The field table works on the pointer that self derives from the component. Bad values are
    // reported to ctx, so the component is returned even when some fields failed.
    LoadFields(*t->fields, t->self(*c), Json::parse(json), ctx);
    return c;
  }
};

TEST_F(FieldTest, DataFilesSetEveryField) {
  RecordingContext ctx;
  GameObject* crate = world.CreateDormantObject("Crate");
  // The freeze flags alternate true, false, true, so reading Y from a neighbouring axis would
  // show.
  auto* body = static_cast<Rigidbody*>(Load(crate, "Rigidbody",
      R"({"mass": 3, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true,
          "freezeRotationX": true, "freezeRotationY": false, "freezeRotationZ": true})", ctx));
  auto* box = static_cast<BoxCollider*>(Load(crate, "BoxCollider",
      R"({"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]})", ctx));
  auto* sphere = static_cast<SphereCollider*>(Load(crate, "SphereCollider", R"({"radius": 0.25})", ctx));
  auto* capsule = static_cast<CapsuleCollider*>(
      Load(crate, "CapsuleCollider", R"({"radius": 0.3, "height": 1.5, "direction": "Z"})", ctx));
  auto* mesh = static_cast<MeshCollider*>(Load(crate, "MeshCollider", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]]})", ctx));
  // gtest evaluates the streamed message only when the check fails, so front() is not reached
  // while errors is empty.
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  ASSERT_TRUE(body && box && sphere && capsule && mesh);
  EXPECT_EQ(body->mass(), 3.0f);
  EXPECT_EQ(body->drag(), 0.5f);
  EXPECT_EQ(body->angularDrag(), 1.0f);
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(body->freezeRotationX());
  EXPECT_FALSE(body->freezeRotationY());
  EXPECT_TRUE(body->freezeRotationZ());
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(box->center(), Vector3(0, 1, 0));
  EXPECT_EQ(box->size(), Vector3(2, 3, 4));
  EXPECT_EQ(sphere->radius(), 0.25f);
  EXPECT_EQ(capsule->direction(), CapsuleDirection::Z);
  EXPECT_EQ(capsule->height(), 1.5f);
  EXPECT_EQ(mesh->vertices().size(), 3u);

  // A copy carries the fields and simulates once live.
  GameObject* copy = world.Instantiate(*crate, Vector3{0, 0, 0}, Quaternion::identity());
  auto* copiedBox = copy->GetComponent<BoxCollider>();
  EXPECT_EQ(copiedBox->size(), Vector3(2, 3, 4));
  EXPECT_EQ(copiedBox->attachedRigidbody(), copy->GetComponent<Rigidbody>());
  EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass(), 3.0f);
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr) << "templates never simulate";
}

TEST_F(FieldTest, BadValuesNameTheField) {
  RecordingContext ctx;
  GameObject* g = world.CreateDormantObject("Bad");
  Load(g, "CapsuleCollider", R"({"direction": "W", "radius": "big"})", ctx);
  Load(g, "BoxCollider", R"({"size": [1, 2], "isTrigger": 1, "colour": 3})", ctx);
  // Two errors come from the capsule and three from the box: a two-element size, a number for a
  // bool and an unknown name. One bad field must not keep the others from being checked.
  ASSERT_EQ(ctx.errors.size(), 5u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  auto has = [&](const char* path) {
    for (const auto& e : ctx.errors)
      if (e.rfind(path, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("/direction: unknown value \"W\" (one of: X, Y, Z)"));
  EXPECT_TRUE(has("/radius:"));
  EXPECT_TRUE(has("/size:"));
  EXPECT_TRUE(has("/isTrigger:"));
  EXPECT_TRUE(has("/colour: unknown field"));
}

}  // namespace
}  // namespace physics_test
