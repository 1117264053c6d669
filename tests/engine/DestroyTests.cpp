// Deferred destruction: when objects and components go, what they are told, and how the
// handles that point at them behave.
#include "engine/EngineTestWorld.h"

namespace enginetest {
namespace {

using DestroyTest = EngineTest;

// Marks objects and components for destruction, runs frames, and checks both the lifecycle calls
// that Probe components record and the state of the Ref handles pointing at them. Calls are logged
// as a label and a method name, such as "A.OnDestroy"; Count and IndexOf look them up, and Take
// empties the record so that a later check sees new calls only. Destroy merely marks its target,
// so handles stay valid until the end of the frame, and tests must run a frame before expecting
// anything to be gone. The last test turns to the memory that components of different sizes
// occupy.
TEST_F(DestroyTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
  Probe* a = Spawn("A");
  Probe* child = Spawn("C", {}, &a->transform());
  Ref<GameObject> aRef = &a->gameObject();
  Ref<GameObject> childRef = &child->gameObject();
  Ref<Probe> childProbe = child;
  bool liveThroughLateUpdate = false;
  Spawn("B", [&](Probe& p) {
    p.update = [&](Probe&) {
      // Frame 1 runs before the record is emptied, so the destruction and all calls it causes fall
      // in the second frame, which the checks below look at.
      if (Time::frameCount() == 2) Destroy(aRef.get());
    };
    p.lateUpdate = [&](Probe&) {
      if (Time::frameCount() == 2) liveThroughLateUpdate = aRef && childRef && aRef->destroyRequested();
    };
  });
  Frames(1);
  Take();
  Frames(1);

  EXPECT_TRUE(liveThroughLateUpdate);
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childProbe);
  EXPECT_EQ(childProbe, nullptr);
  const int lastLate = IndexOf("B.LateUpdate");
  for (const char* e : {"A.OnDisable", "C.OnDisable", "A.OnDestroy", "C.OnDestroy"}) EXPECT_GT(IndexOf(e), lastLate) << e;
  EXPECT_LT(IndexOf("A.OnDisable"), IndexOf("A.OnDestroy"));
  EXPECT_LT(IndexOf("C.OnDisable"), IndexOf("C.OnDestroy"));
  EXPECT_EQ(world.rootObjects().size(), 1u);

  // Extra frames would bring out a second OnDestroy from a mark that was not cleared.
  Frames(3);
  EXPECT_EQ(Count("A.OnDestroy"), 1);
  EXPECT_EQ(Count("C.OnDestroy"), 1);
}

TEST_F(DestroyTest, DelayedDestroyCountsScaledTime) {
  Probe* a = Spawn("A");
  Ref<GameObject> ref = &a->gameObject();
  Destroy(&a->gameObject(), 0.5f);  // 30 frames at 60 per second
  Frames(10);
  Time::SetTimeScale(0);
  Frames(100);  // frozen: the countdown waits
  EXPECT_TRUE(ref);
  Time::SetTimeScale(1);
  // 10 frames before the pause and 19 after make 29, one short of the 30 that 0.5 s takes; the 100
  // frozen ones add nothing.
  Frames(19);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Count("A.OnDestroy"), 1);
}

TEST_F(DestroyTest, OnDestroyOnlyForComponentsThatAwoke) {
  Probe* never = Spawn("Never", {}, nullptr, /*active=*/false);
  Probe* parent = Spawn("P");
  Probe* hiddenChild = Spawn("Hidden", {}, &parent->transform(), /*active=*/false);
  Probe* once = Spawn("Once");
  once->gameObject().SetActive(false);  // awoke, then switched off: still told

  Destroy(never->gameObject());
  Destroy(parent->gameObject());
  Destroy(once->gameObject());
  (void)hiddenChild;
  // Drops the calls made so far, among them the OnDisable that Once received when it was switched
  // off, so the zero counts below concern the destruction alone.
  Take();
  Frames(1);

  EXPECT_EQ(Count("Never.OnDestroy"), 0);
  EXPECT_EQ(Count("Never.OnDisable"), 0);
  EXPECT_EQ(Count("Hidden.OnDestroy"), 0);
  EXPECT_EQ(Count("P.OnDestroy"), 1);
  EXPECT_EQ(Count("Once.OnDestroy"), 1);
  EXPECT_EQ(Count("Once.OnDisable"), 0);  // it was already disabled
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(DestroyTest, RepeatedDestroyCallsDestroyOnce) {
  Probe* a = Spawn("A");
  Probe* c = Spawn("C", {}, &a->transform());
  Destroy(c->gameObject());
  Destroy(a->gameObject());
  Destroy(a->gameObject());
  // The object is gone after the first frame while this request still has 0.1 s, about 6 frames,
  // to run. The 20 frames take it past that point, where it must find nothing left to destroy.
  Destroy(a, 0.1f);
  Destroy(c);
  Frames(20);
  EXPECT_EQ(Count("A.OnDestroy"), 1);
  EXPECT_EQ(Count("C.OnDestroy"), 1);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(DestroyTest, DestroyFromOnDestroy) {
  // A's OnDestroy destroys B (same end of frame) and A again (no second OnDestroy).
  Probe* b = Spawn("B");
  Ref<GameObject> bRef = &b->gameObject();
  Probe* a = Spawn("A", [&](Probe& p) {
    p.onDestroy = [&](Probe& self) {
      // This mark is made while the end-of-frame pass is already running. Only one frame follows,
      // so the same pass has to pick B up.
      Destroy(bRef.get());
      Destroy(self.gameObject());
    };
  });
  Destroy(a->gameObject());
  Frames(1);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(Count("A.OnDestroy"), 1);
  EXPECT_EQ(Count("B.OnDestroy"), 1);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(DestroyTest, DestroyingAComponentLeavesItsObject) {
  GameObject* o = world.CreateObject("O");
  o->SetActive(false);
  auto* keep = o->AddComponent<Probe>();
  auto* drop = o->AddComponent<Probe>();
  keep->label = "keep";
  drop->label = "drop";
  o->SetActive(true);
  Ref<Probe> dropRef = drop;
  Frames(1);
  Destroy(drop);
  EXPECT_TRUE(dropRef);
  Frames(1);
  EXPECT_FALSE(dropRef);
  // The transform is not in this list, so one entry means that keep alone is left.
  EXPECT_EQ(o->components().size(), 1u);
  EXPECT_EQ(o->GetComponent<Probe>(), keep);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"keep.FixedUpdate", "keep.Update", "keep.LateUpdate"}));
}

TEST_F(DestroyTest, MarkedObjectsAndTheirChildrenNeverStart) {
  // A duplicate removing itself in Awake; its child goes with it and must not start either.
  Probe* dup = Spawn(
      "Dup", [](Probe& p) { p.awake = [](Probe& self) { Destroy(self.gameObject()); }; }, nullptr, false);
  // Added while Dup is still off, so the child wakes in the same SetActive call in which Dup marks
  // itself; its single OnDestroy below shows that it did wake.
  Spawn("Child", {}, &dup->transform());
  dup->gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(Count("Dup.Start"), 0);
  EXPECT_EQ(Count("Child.Start"), 0);
  EXPECT_EQ(Count("Child.Update"), 0);
  EXPECT_EQ(Count("Child.OnDestroy"), 1);
}

TEST_F(DestroyTest, TemplatesAndNullAreRefused) {
  GameObject* dormant = world.CreateDormantObject("Template");
  Destroy(dormant);
  Destroy(static_cast<Object*>(nullptr));
  Frames(1);
  EXPECT_TRUE(logs.Contains("Destroy ignored: \"Template\""));
  // The refused template still counts as an object; DeleteDormant is what removes it.
  EXPECT_EQ(world.objectCount(), 1u);
  world.DeleteDormant(dormant);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(DestroyTest, OnDisableMayTouchTheDyingTree) {
  // Common clean-up code: reading the parent and siblings while going away.
  Probe* a = Spawn("A");
  std::string seen;
  Spawn("C", [&](Probe& p) {
    // Parent links and names must last until the whole tree has been told: "A" is read in
    // OnDisable, and OnDestroy then adds "/C" through the parent's first child.
    p.onDisable = [&](Probe& self) { seen = self.transform().parent()->gameObject().name; };
    p.onDestroy = [&](Probe& self) { seen += "/" + self.transform().parent()->GetChild(0)->gameObject().name; };
  }, &a->transform());
  Destroy(a->gameObject());
  Frames(1);
  EXPECT_EQ(seen, "A/C");
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// Components of several sizes, made and destroyed in turns: no two live ones may share
// memory, and each keeps the alignment its type asks for.
template <size_t Bytes>
class Payload : public Component {
 public:
  unsigned char data[Bytes];
  // The array has no initial value, so Fill must run before Holds. With a different value per
  // component, one overwritten byte is enough to reveal shared memory.
  void Fill(unsigned char v) { std::fill(std::begin(data), std::end(data), v); }
  bool Holds(unsigned char v) const {
    return std::all_of(std::begin(data), std::end(data), [v](unsigned char d) { return d == v; });
  }
};

// Asks for more than the usual alignment of heap memory, so the storage must take the type's own
// alignment into account.
class alignas(64) Aligned : public Component {
 public:
  float lanes[16] = {};
};

TEST_F(DestroyTest, ComponentsOfManySizesKeepTheirOwnMemory) {
  GameObject* o = world.CreateObject("O");
  std::vector<std::pair<Ref<Component>, unsigned char>> live;
  auto check = [&] {
    for (auto& [ref, v] : live) {
      Component* c = ref.get();
      ASSERT_TRUE(c);
      bool ok = false;
      if (auto* a = dynamic_cast<Payload<8>*>(c)) ok = a->Holds(v);
      if (auto* b = dynamic_cast<Payload<200>*>(c)) ok = b->Holds(v);
      if (auto* d = dynamic_cast<Payload<3000>*>(c)) ok = d->Holds(v);
      if (auto* e = dynamic_cast<Aligned*>(c)) ok = reinterpret_cast<uintptr_t>(e) % 64 == 0 && e->lanes[3] == v;
      ASSERT_TRUE(ok) << "value " << int(v);
    }
  };
  // 20 rounds of 10 use the values 1 to 200, which fit an unsigned char without wrapping, so no
  // two components share a value.
  unsigned char next = 1;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 10; ++i, ++next) {
      Component* c = nullptr;
      switch (next % 4) {
        case 0: c = o->AddComponent<Payload<8>>(); static_cast<Payload<8>*>(c)->Fill(next); break;
        case 1: c = o->AddComponent<Payload<200>>(); static_cast<Payload<200>*>(c)->Fill(next); break;
        case 2: c = o->AddComponent<Payload<3000>>(); static_cast<Payload<3000>*>(c)->Fill(next); break;
        default: c = o->AddComponent<Aligned>(); static_cast<Aligned*>(c)->lanes[3] = next; break;
      }
      live.emplace_back(c, next);
    }
    // Freeing every third one leaves gaps among survivors for later rounds to refill: of the first
    // ten, entries 0, 3, 6 and 9 go.
    for (size_t i = 0; i < live.size(); i += 3) Destroy(live[i].first.get());
    Frames(1);
    // Handles of destroyed components are false after the frame; they must be dropped first, since
    // check requires each remaining one to be live.
    std::erase_if(live, [](const auto& e) { return !e.first; });
    check();
  }
}

}  // namespace
}  // namespace enginetest
