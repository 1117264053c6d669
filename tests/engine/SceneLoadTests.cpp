// Scene changes through an installed scene loader: the order in which the new scene wakes
// up, what survives, and what a failed load leaves behind.
#include "engine/EngineTestWorld.h"

#include <map>

namespace enginetest {
namespace {

// Replaces whole scenes in a World and checks the order of callbacks, which objects survive and
// what a failed load leaves. SetUp installs a loader that looks up a builder by name; the builder
// makes dormant objects and hands back the roots, which the world then wakes. LoadScene only files
// a request for the end of the frame, while LoadSceneNow changes the scene within the call and
// returns whether it worked. Probe callbacks and the sceneLoaded event write to one call log, so
// the tests can compare their order.
class SceneLoadTest : public EngineTest {
 protected:
  using Builder = std::function<void(World&, std::vector<GameObject*>& roots)>;

  void SetUp() override {
    world.SetSceneLoader([this](World& w, const std::string& name) -> Result<std::vector<GameObject*>, LoadErrors> {
      auto it = scenes.find(name);
      if (it == scenes.end()) {
        // Built halfway, then found wanting: the loader removes what it made.
        GameObject* partial = w.CreateDormantObject("Partial");
        partial->AddComponent<Probe>();
        // The world does not learn of the partial object through the returned error, so the loader
        // has to delete it itself; FailedLoadKeepsTheCurrentScene compares the object count.
        w.DeleteDormant(partial);
        return LoadError{"", "", "no scene file \"" + name + "\""};
      }
      std::vector<GameObject*> roots;
      // Builders list only the roots; children such as KeeperChild are reached through their
      // parents.
      it->second(w, roots);
      return roots;
    });
    // Puts the event into the same log as the callbacks, which fixes its place after the last
    // OnEnable and before the first Start.
    world.sceneLoaded += [this](const std::string& name) { calls.push_back("loaded " + name); };

    scenes["Menu"] = [this](World& w, std::vector<GameObject*>& roots) {
      GameObject* menu = w.CreateDormantObject("Menu");
      auto* p = menu->AddComponent<Probe>();
      p->update = [this](Probe&) {
        // Asks for the next scene from inside Update, as game code would, so the rest of that
        // frame still runs in the old scene.
        if (Time::frameCount() == loadOnFrame) world.LoadScene(nextScene);
      };
      GameObject* keeper = w.CreateDormantObject("Keeper");
      keeper->AddComponent<Probe>();
      w.CreateDormantObject("KeeperChild", &keeper->transform())->AddComponent<Probe>();
      roots = {menu, keeper};
    };
    scenes["Level"] = [this](World& w, std::vector<GameObject*>& roots) {
      GameObject* a = w.CreateDormantObject("LA");
      auto* p = a->AddComponent<Probe>();
      // LA is the first to wake, so finding LC and LB from here shows that the whole scene exists
      // before any Awake runs.
      p->awake = [this](Probe&) { sawWholeSceneInAwake = GameObject::Find("LA/LC") && GameObject::Find("LB"); };
      w.CreateDormantObject("LC", &a->transform())->AddComponent<Probe>();
      GameObject* b = w.CreateDormantObject("LB");
      b->AddComponent<Probe>();
      roots = {a, b};
    };
  }

  std::vector<std::string> Without(const std::string& prefix) const {
    Calls out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) != 0) out.push_back(c);
    return out;
  }

  std::map<std::string, Builder> scenes;
  // Frame in which the Menu probe requests nextScene; -1 matches no frame.
  int loadOnFrame = -1;
  std::string nextScene = "Level";
  bool sawWholeSceneInAwake = false;
};

TEST_F(SceneLoadTest, NewSceneAwakesThenIsAnnouncedThenStartsThenUpdates) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(Take(), (Calls{"Menu.Awake", "Menu.OnEnable", "Keeper.Awake", "Keeper.OnEnable", "KeeperChild.Awake",
                           "KeeperChild.OnEnable", "loaded Menu"}));
  loadOnFrame = 2;
  Frames(1);
  Take();
  // Frame 2 both requests and performs the change. The old scene gets its LateUpdate, then is
  // disabled and destroyed, and only after that does the new one wake.
  Frames(1);
  // The request waits for the end of the frame: the old scene finishes it.
  EXPECT_EQ(Without("Keeper"), (Calls{"Menu.FixedUpdate", "Menu.Update", "Menu.LateUpdate", "Menu.OnDisable",
                                      "Menu.OnDestroy", "LA.Awake", "LA.OnEnable", "LC.Awake", "LC.OnEnable",
                                      "LB.Awake", "LB.OnEnable", "loaded Level"}));
  EXPECT_TRUE(sawWholeSceneInAwake);
  EXPECT_EQ(world.sceneName(), "Level");
  Take();
  // Start waits for the first frame after the load and runs on all three objects before any of
  // them gets FixedUpdate.
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"LA.Start", "LC.Start", "LB.Start", "LA.FixedUpdate", "LC.FixedUpdate", "LB.FixedUpdate",
                           "LA.Update", "LC.Update", "LB.Update", "LA.LateUpdate", "LC.LateUpdate",
                           "LB.LateUpdate"}));
}

TEST_F(SceneLoadTest, DontDestroyOnLoadKeepsTheObjectAndItsChildren) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  GameObject* keeper = world.Find("Keeper");
  ASSERT_TRUE(keeper);
  DontDestroyOnLoad(*keeper);
  // A Ref turns empty once its object is destroyed, so these can be tested after the load where
  // plain pointers could not.
  Ref<GameObject> keeperRef = keeper;
  Ref<GameObject> childRef = world.Find("KeeperChild");
  Ref<GameObject> menuRef = world.Find("Menu");
  Frames(1);
  world.LoadScene("Level");
  Frames(1);
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(childRef);
  EXPECT_FALSE(menuRef);
  EXPECT_TRUE(keeperRef->persistent());
  EXPECT_TRUE(childRef->persistent());
  EXPECT_EQ(Count("Keeper.OnDisable"), 0);
  Take();

  ASSERT_TRUE(world.LoadSceneNow("Menu"));  // a second pass: still there, not woken again
  Frames(1);
  // Two objects are now called Keeper. Only the new one wakes, while both of them update, which
  // gives one Awake and two Updates.
  EXPECT_EQ(Count("Keeper.Awake"), 1);  // the new Menu's own Keeper
  EXPECT_EQ(Count("Keeper.Update"), 2);
  EXPECT_EQ(Count("KeeperChild.Start"), 1);
  // The three roots are the surviving Keeper, the new Menu and the new Keeper, with the survivor
  // in first place.
  EXPECT_EQ(world.rootObjects().size(), 3u);
  EXPECT_EQ(world.rootObjects()[0], keeperRef.get());
}

TEST_F(SceneLoadTest, DontDestroyOnLoadWantsARoot) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  GameObject* child = world.Find("KeeperChild");
  DontDestroyOnLoad(*child);
  EXPECT_TRUE(logs.Contains("DontDestroyOnLoad only works for root objects: \"KeeperChild\""));
  EXPECT_FALSE(child->persistent());
}

TEST_F(SceneLoadTest, FailedLoadKeepsTheCurrentScene) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  // Counted before the failing load, so a leftover partial object would show up as a difference.
  const size_t objects = world.objectCount();
  nextScene = "Missing";
  loadOnFrame = 1;
  Frames(1);
  EXPECT_TRUE(logs.Contains("Scene \"Missing\" not loaded: no scene file \"Missing\""));
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(world.objectCount(), objects);
  EXPECT_EQ(Count("Menu.OnDestroy"), 0);
  Take();
  // The old scene has to go on updating after the failure, not merely exist.
  Frames(1);
  EXPECT_EQ(Count("Menu.Update"), 1);

  // The immediate call fails the same way and reports it through its return value.
  EXPECT_FALSE(world.LoadSceneNow("Missing"));
  EXPECT_EQ(world.sceneName(), "Menu");
}

TEST_F(SceneLoadTest, WithoutALoaderNothingChanges) {
  world.SetSceneLoader(nullptr);
  Probe* p = Spawn("P");
  EXPECT_FALSE(world.LoadSceneNow("Menu"));
  EXPECT_TRUE(logs.Contains("Scene \"Menu\" not loaded: no scene loader is installed"));
  EXPECT_TRUE(p->gameObject().activeInHierarchy());
}

TEST_F(SceneLoadTest, ObjectsMadeInTheLastFrameOfASceneNeverStart) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  Spawn("Spawner", [this](Probe& p) {
    p.update = [this](Probe&) {
      // Acts in frame 2 only. Late gets its Awake as soon as it is spawned, but its Start would
      // come in frame 3.
      if (Time::frameCount() != 2) return;
      Spawn("Late");  // would start next frame, but the scene goes at the end of this one
      world.LoadScene("Level");
    };
  });
  // The third frame belongs to Level; a Start still queued for Late would run there.
  Frames(3);
  EXPECT_EQ(Count("Late.Awake"), 1);
  EXPECT_EQ(Count("Late.Start"), 0);
  EXPECT_EQ(Count("Late.OnDestroy"), 1);
  EXPECT_EQ(world.Find("Late"), nullptr);
}

TEST_F(SceneLoadTest, PendingDelayedDestroyOfAnUnloadedObjectIsHarmless) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  Destroy(world.Find("Menu"), 1.0f);
  world.LoadScene("Level");
  // 90 frames are 1.5 s, well past the one-second delay, so the old request comes due after Menu
  // was already destroyed by the unload.
  Frames(90);
  EXPECT_EQ(Count("Menu.OnDestroy"), 1);
  EXPECT_EQ(world.rootObjects().size(), 2u);
}

TEST_F(SceneLoadTest, RootTakenIntoADyingTreeDuringUnloadGoesWithIt) {
  // Clean-up code that parks another scene root under the object going away: that root is
  // gone before the unload reaches it.
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  GameObject* b = world.Find("LB");
  // Moves LB under LA while LA is being destroyed. LB then dies as part of that tree, and the
  // unload must not touch it again as a root of its own.
  world.Find("LA")->GetComponent<Probe>()->onDestroy = [b](Probe& self) { b->transform().SetParent(&self.transform()); };
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  EXPECT_EQ(world.Find("LB"), nullptr);
  // Menu and Keeper, the two roots of the new scene.
  EXPECT_EQ(world.rootObjects().size(), 2u);

  // The same when the whole world goes.
  {
    World other;
    GameObject* x = other.CreateObject("X");
    GameObject* y = other.CreateObject("Y");
    // The same move, triggered by the destructor of other at the closing brace.
    x->AddComponent<Probe>()->onDestroy = [y](Probe& self) { y->transform().SetParent(&self.transform()); };
  }
  // Constructing other made it the current world, so the fixture's world has to be put back.
  world.MakeCurrent();
}

}  // namespace
}  // namespace enginetest
