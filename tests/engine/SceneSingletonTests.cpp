// Scene singletons: one instance per world, the two duplicate policies, and what a
// destroyed instance or a scene load leaves.
#include "engine/EngineTestWorld.h"

#include "engine/core/SceneSingleton.h"

namespace enginetest {
namespace {

/// Registers itself in Awake; each policy and lifetime pair is a type of its own.
template <DuplicatePolicy Policy, SingletonLifetime Lifetime = SingletonLifetime::Scene>
class Single : public Component {
 public:
  // Without an argument, Get looks in the current world, so the result changes with MakeCurrent.
  static Single* Instance() { return SceneSingleton<Single>::Get(); }
  // Keeps the answer of Register, so a test can tell the instance from a duplicate.
  void Awake() override { registered = SceneSingleton<Single>::Register(*this, Policy, Lifetime); }
  bool registered = false;
};
using Destroying = Single<DuplicatePolicy::DestroyDuplicate>;
using Ignoring = Single<DuplicatePolicy::IgnoreDuplicate>;
using Keeper = Single<DuplicatePolicy::DestroyDuplicate, SingletonLifetime::Persistent>;

class SceneSingletonTest : public EngineTest {
 protected:
  // Awake runs inside AddComponent because the object is active, so registered already holds its
  // result when this returns.
  template <class T>
  T* Make(std::string name) {
    return world.CreateObject(std::move(name))->AddComponent<T>();
  }
};

TEST_F(SceneSingletonTest, ADestroyingDuplicateRemovesItsOwnObject) {
  auto* first = Make<Destroying>("First");
  // Held through a Ref because the object is about to be destroyed; it can still be read until the
  // end of the frame.
  Ref<GameObject> second = &Make<Destroying>("Second")->gameObject();
  EXPECT_TRUE(first->registered);
  EXPECT_FALSE(second->GetComponent<Destroying>()->registered);
  Frames(1);
  EXPECT_FALSE(second) << "destroyed at the end of the frame";
  EXPECT_EQ(Destroying::Instance(), first);
  // With the destroying policy, treating the instance as its own duplicate would remove it.
  EXPECT_TRUE(SceneSingleton<Destroying>::Register(*first, DuplicatePolicy::DestroyDuplicate))
      << "the instance itself may register again";
}

TEST_F(SceneSingletonTest, AnIgnoredDuplicateStaysUnregisteredAndALaterOneTakesAFreedPlace) {
  Ref<Ignoring> first = Make<Ignoring>("First");
  Ref<Ignoring> second = Make<Ignoring>("Second");
  EXPECT_FALSE(second->registered);
  Frames(1);
  ASSERT_TRUE(second) << "an ignored duplicate is left alone";
  EXPECT_EQ(Ignoring::Instance(), first.get());

  Destroy(&first->gameObject());
  EXPECT_EQ(Ignoring::Instance(), first.get()) << "alive until the end of its Destroy frame";
  // The end of this frame frees the place. Nothing registers the ignored copy again, so the place
  // stays empty until a new component's Awake claims it.
  Frames(1);
  EXPECT_EQ(Ignoring::Instance(), nullptr) << "the ignored one does not step in by itself";
  auto* third = Make<Ignoring>("Third");
  EXPECT_TRUE(third->registered);
  EXPECT_EQ(Ignoring::Instance(), third);
}

TEST_F(SceneSingletonTest, EachWorldHasItsOwnInstance) {
  auto* here = Make<Destroying>("Here");
  {
    World other(2);  // current while it lives
    EXPECT_EQ(Destroying::Instance(), nullptr);
    auto* there = other.CreateObject("There")->AddComponent<Destroying>();
    EXPECT_TRUE(there->registered) << "not a duplicate of another world's instance";
    EXPECT_EQ(Destroying::Instance(), there);
    EXPECT_EQ(SceneSingleton<Destroying>::Get(world), here);
    // Switches worlds while both are alive: Instance follows the current world, whereas Get with a
    // world argument ignores which one is current.
    world.MakeCurrent();
    EXPECT_EQ(Destroying::Instance(), here);
    EXPECT_EQ(SceneSingleton<Destroying>::Get(other), there);
  }
  // Sets the current world explicitly now that other has been destroyed.
  world.MakeCurrent();
  EXPECT_EQ(Destroying::Instance(), here);
  EXPECT_TRUE(here->registered);
}

TEST_F(SceneSingletonTest, APersistentInstanceOutlivesSceneLoadsAndASceneOneIsReplaced) {
  // Every scene brings its own copy of both, as scenes made to be played alone do.
  world.SetSceneLoader([](World& w, const std::string&) -> Result<std::vector<GameObject*>, LoadErrors> {
    // Dormant objects do not run Awake while the loader builds them. Registration therefore waits
    // until the old scene is gone; otherwise the new scene's single would count as a duplicate of
    // the old one.
    GameObject* keeperCopy = w.CreateDormantObject("KeeperCopy");
    keeperCopy->AddComponent<Keeper>();
    GameObject* sceneSingle = w.CreateDormantObject("SceneSingle");
    sceneSingle->AddComponent<Destroying>();
    return std::vector<GameObject*>{keeperCopy, sceneSingle};
  });
  auto* keeper = Make<Keeper>("Keeper");
  Make<Destroying>("OldSceneSingle");
  // The second round replaces an instance that itself came from a load, and the keeper has to turn
  // away a copy once more.
  for (const char* scene : {"Next", "Again"}) {
    ASSERT_TRUE(world.LoadSceneNow(scene));
    // KeeperCopy finds the keeper during its Awake but is destroyed only at the end of a frame.
    Frames(1);
    EXPECT_EQ(Keeper::Instance(), keeper) << scene;
    EXPECT_EQ(world.Find("KeeperCopy"), nullptr) << scene << ": the copy found the keeper and left";
    GameObject* sceneSingle = world.Find("SceneSingle");
    ASSERT_NE(sceneSingle, nullptr) << scene;
    EXPECT_EQ(Destroying::Instance(), sceneSingle->GetComponent<Destroying>())
        << scene << ": the old scene's instance went with it";
  }
  EXPECT_EQ(world.Find("OldSceneSingle"), nullptr);
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

}  // namespace
}  // namespace enginetest
