// Instantiate: deep copies of templates and live objects, their field values and
// references, and when the copies start running.
#include "engine/EngineTestWorld.h"
#include "engine/MathAsserts.h"
#include "engine/core/ComponentRegistry.h"

namespace enginetest {
namespace {

// Checks what Instantiate carries from a template or live object into a copy, and when the copy
// starts to run. SetUp builds a dormant template tree whose components hold plain values and
// references that point inside the tree, outside it or nowhere. The tests copy that tree, or part
// of it, and compare the copy with its source: inner references must move to the matching object
// in the copy, outer ones must stay. The components write their calls into the fixture's shared
// log, which Take empties between phases so that later counts cover only the newest frames.
struct Stop {
  Vector3 at;
  Ref<Transform> marker;
  // The marker lies in a struct inside a vector, so the copy has to descend through this list to
  // remap it.
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("at", &Stop::at).Field("marker", &Stop::marker);
  }
};

// Logs under its object's name. Only the root of a copy gains "(Clone)", so its child still logs
// as "Barrel.Turret.", just as the template's barrel would.
class Turret : public Component {
 public:
  float range = 1;
  int ammo = 0;
  std::string label;
  Vector3 offset;
  Ref<Transform> muzzle;             // into the tree: follows the copy
  Ref<GameObject> target;            // out of the tree: kept
  Ref<Turret> partner;               // a component in the tree
  Ref<GameObject> self;              // the tree's root
  std::vector<Ref<GameObject>> parts;
  std::vector<Stop> stops;
  int notDeclared = 0;               // run-time state: not copied

  // A member missing from this chain keeps its initializer in a copy, as notDeclared shows. A new
  // field that copies should carry must be added here too.
  template <class F>
  static void DeclareFields(F& f) {
    f.Field("range", &Turret::range)
        .Field("ammo", &Turret::ammo)
        .Field("label", &Turret::label)
        .Field("offset", &Turret::offset)
        .Field("muzzle", &Turret::muzzle)
        .Field("target", &Turret::target)
        .Field("partner", &Turret::partner)
        .Field("self", &Turret::self)
        .Field("parts", &Turret::parts)
        .Field("stops", &Turret::stops);
  }

  // Logging range proves that the fields are filled in before Awake: a copy that awoke too early
  // would log the default 1 instead of the template's 25.
  void Awake() override { Note("Awake range=" + std::to_string(static_cast<int>(range))); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }

 private:
  void Note(const std::string& what) {
    if (g_calls) g_calls->push_back(gameObject().name + ".Turret." + what);
  }
};

class InstantiateTest : public EngineTest {
 protected:
  // The fixture's constructor has already set g_calls, so a call made while this tree is built
  // would be logged. Dormant objects run nothing, so tests begin with an empty log.
  void SetUp() override {
    ComponentRegistry::Register<Turret>("Turret");
    outside = world.CreateObject("Target");

    root = world.CreateDormantObject("Turret");
    root->SetTag("Enemy");
    root->SetLayer(8);
    barrel = world.CreateDormantObject("Barrel", &root->transform());
    barrel->transform().SetLocalPosition({0, 1, 0});
    barrel->transform().SetLocalEulerAngles({0, 0, 30});
    barrel->transform().SetLocalScale({1, 2, 1});
    muzzle = world.CreateDormantObject("Muzzle", &barrel->transform());
    spare = world.CreateDormantObject("Spare", &root->transform());
    // Spare's own active flag is off, unlike the other dormant objects, so its Turret must stay
    // silent even in a live copy.
    spare->SetActive(false);

    main = root->AddComponent<Turret>();
    side = barrel->AddComponent<Turret>();
    spare->AddComponent<Turret>();
    // Disabled but on an active object: in a copy this one gets Awake, yet neither Start nor
    // Update.
    side->SetEnabled(false);
    main->range = 25;
    main->ammo = 7;
    main->label = "main gun";
    main->offset = {1, 2, 3};
    main->muzzle = &muzzle->transform();
    main->target = outside;
    main->partner = side;
    main->self = root;
    // One element of each case: an inner reference to remap, an outer one to keep and a null that
    // must stay null without shortening the list.
    main->parts = {barrel, outside, nullptr};
    main->stops = {Stop{{4, 5, 6}, &muzzle->transform()}};
    // Differs from the initializer 0, so a copy that took this value over by mistake would show
    // it.
    main->notDeclared = 99;
    side->range = 3;
  }

  GameObject* outside = nullptr;
  GameObject* root = nullptr;
  GameObject* barrel = nullptr;
  GameObject* muzzle = nullptr;
  GameObject* spare = nullptr;
  Turret* main = nullptr;
  Turret* side = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeFieldsAndRemapsInnerReferences) {
  GameObject* copy = Instantiate(*root);
  ASSERT_NE(copy, root);
  EXPECT_EQ(copy->name, "Turret(Clone)");
  EXPECT_TRUE(copy->CompareTag("Enemy"));
  EXPECT_EQ(copy->layer(), 8);
  Transform* copyBarrel = copy->transform().Find("Barrel");
  Transform* copyMuzzle = copy->transform().Find("Barrel/Muzzle");
  Transform* copySpare = copy->transform().Find("Spare");
  ASSERT_TRUE(copyBarrel && copyMuzzle && copySpare);
  EXPECT_NE(copyMuzzle, &muzzle->transform());
  EXPECT_TRUE(Near(copyBarrel->localPosition(), {0, 1, 0}));
  EXPECT_TRUE(SameRotation(copyBarrel->localRotation(), Quaternion::Euler(0, 0, 30)));
  EXPECT_TRUE(Near(copyBarrel->localScale(), {1, 2, 1}));
  EXPECT_FALSE(copySpare->gameObject().activeSelf());

  auto* t = copy->GetComponent<Turret>();
  auto* copySide = copyBarrel->gameObject().GetComponent<Turret>();
  // The pointers are dereferenced below, so a missing component has to end the test here.
  ASSERT_TRUE(t && copySide);
  EXPECT_EQ(t->range, 25);
  EXPECT_EQ(t->ammo, 7);
  EXPECT_EQ(t->label, "main gun");
  EXPECT_EQ(t->offset, (Vector3{1, 2, 3}));
  EXPECT_EQ(t->muzzle.get(), copyMuzzle);
  EXPECT_EQ(t->target.get(), outside);
  EXPECT_EQ(t->partner.get(), copySide);
  EXPECT_EQ(t->self.get(), copy);
  ASSERT_EQ(t->parts.size(), 3u);
  EXPECT_EQ(t->parts[0].get(), &copyBarrel->gameObject());
  EXPECT_EQ(t->parts[1].get(), outside);
  EXPECT_EQ(t->parts[2].get(), nullptr);
  ASSERT_EQ(t->stops.size(), 1u);
  EXPECT_EQ(t->stops[0].at, (Vector3{4, 5, 6}));
  EXPECT_EQ(t->stops[0].marker.get(), copyMuzzle);
  EXPECT_EQ(t->notDeclared, 0);
  EXPECT_EQ(copySide->range, 3);
  EXPECT_FALSE(copySide->enabled());

  // The template is left as it was.
  EXPECT_EQ(main->muzzle.get(), &muzzle->transform());
  // Remapping must write to the copy alone. If it changed the source, the next Instantiate would
  // point into the first copy.
  EXPECT_EQ(main->partner.get(), side);
  EXPECT_FALSE(root->activeInHierarchy());
  EXPECT_EQ(root->name, "Turret");
}

// Follows two copies, one made between frames and one made inside an Update. Both awake within the
// Instantiate call, but the second has to wait a frame for Start.
TEST_F(InstantiateTest, CopyAwakesAtOnceWithItsFieldsAndStartsNextFrame) {
  Instantiate(*root);
  // The disabled component awakes too; the inactive child does not.
  EXPECT_EQ(Take(), (Calls{"Turret(Clone).Turret.Awake range=25", "Barrel.Turret.Awake range=3"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"Turret(Clone).Turret.Start", "Turret(Clone).Turret.Update"}));

  // Made from an Update: Start waits for the next frame, before the copy's first Update.
  Spawn("Spawner", [&](Probe& p) {
    p.update = [&](Probe&) {
      // The frame check limits the hook to one copy; without it, frame 3 would add another and its
      // Awake would blur the log.
      if (Time::frameCount() == 2) Instantiate(*root);
    };
  });
  Frames(1);
  EXPECT_EQ(Count("Turret(Clone).Turret.Awake range=25"), 1);
  EXPECT_EQ(Count("Turret(Clone).Turret.Start"), 0);
  Take();
  Frames(1);
  EXPECT_EQ(Count("Turret(Clone).Turret.Start"), 1);
  EXPECT_LT(IndexOf("Turret(Clone).Turret.Start"), IndexOf("Spawner.Update"));
  // Both copies log under the same name, so their updates add up to 2, while only the new one
  // still had a Start to run.
  EXPECT_EQ(Count("Turret(Clone).Turret.Update"), 2);  // the first copy and the new one
}

// The holder is moved, turned and scaled so that world and local values differ. Taken as local,
// the height 2 would be doubled by the holder's scale and end at 4; the copy's local turn about y
// has to be -45 degrees to give 45 under the holder's 90.
TEST_F(InstantiateTest, PlacedInWorldSpaceUnderAParent) {
  GameObject* holder = world.CreateObject("Holder");
  holder->transform().SetPosition({10, 0, 0});
  holder->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  holder->transform().SetLocalScale({2, 2, 2});
  Quaternion rot = Quaternion::Euler(0, 45, 0);
  GameObject* copy = Instantiate(*root, {1, 2, 3}, rot, &holder->transform());
  EXPECT_EQ(copy->transform().parent(), &holder->transform());
  EXPECT_TRUE(Near(copy->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(copy->transform().rotation(), rot));
  EXPECT_TRUE(copy->activeInHierarchy());
  // The copy is a child of Holder, and the dormant template is not listed among the world's roots.
  EXPECT_EQ(world.rootObjects().size(), 2u);  // Target and Holder
}

// The copy's own flag is on, but its parent's is off, so Awake is put off until the holder is
// activated and then runs once.
TEST_F(InstantiateTest, UnderAnInactiveParentTheCopyWaitsForActivation) {
  GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  GameObject* copy = Instantiate(*root, &holder->transform());
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(copy->activeInHierarchy());
  holder->SetActive(true);
  EXPECT_EQ(Count("Turret(Clone).Turret.Awake range=25"), 1);
}

// Spare is inactive as well as dormant, so an empty log alone would not tell the two apart; isLive
// does. The copied barrel's disabled Turret would have logged an Awake in a live tree.
TEST_F(InstantiateTest, UnderADormantParentTheCopyStaysDormant) {
  GameObject* copy = Instantiate(*barrel, &spare->transform());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(copy->transform().parent(), &spare->transform());
  EXPECT_FALSE(copy->isLive());
}

TEST_F(InstantiateTest, CloningALiveObjectRemapsIntoTheClone) {
  GameObject* live = Instantiate(*root);
  Frames(2);
  auto* original = live->GetComponent<Turret>();
  // Changed after the first copy was made, so the 40 found in the clone can only come from the
  // live object, not from the template's 25.
  original->range = 40;
  GameObject* clone = Instantiate(*live);
  EXPECT_EQ(clone->name, "Turret(Clone)(Clone)");
  auto* t = clone->GetComponent<Turret>();
  EXPECT_EQ(t->range, 40);
  EXPECT_EQ(t->muzzle.get(), clone->transform().Find("Barrel/Muzzle"));
  EXPECT_EQ(t->self.get(), clone);
  // The source of a clone keeps its own references, even though both trees came from the same
  // template.
  EXPECT_EQ(original->self.get(), live);
  EXPECT_EQ(Count("Turret(Clone)(Clone).Turret.Awake range=40"), 1);
}

TEST_F(InstantiateTest, CopyRunsOnItsOwnAndTheTemplateCannotBeDestroyed) {
  GameObject* a = Instantiate(*root);
  GameObject* b = Instantiate(*root);
  Destroy(a);
  // The template is refused with a logged warning or error, whereas the live copy a is accepted
  // for destruction.
  Destroy(root);
  Frames(1);
  EXPECT_TRUE(logs.Contains("Destroy ignored: \"Turret\""));
  EXPECT_EQ(Count("Turret(Clone).Turret.Start"), 1);  // a was marked before its first frame
  Take();
  Frames(1);
  // Only b is left to update. Turret does not log fixed steps, so the one due in this second frame
  // leaves no entry.
  EXPECT_EQ(Take(), (Calls{"Turret(Clone).Turret.Update"}));
  EXPECT_EQ(b->GetComponent<Turret>()->muzzle.get(), b->transform().Find("Barrel/Muzzle"));
  Instantiate(*root);  // still a whole template
  EXPECT_EQ(Count("Turret(Clone).Turret.Awake range=25"), 1);
}

}  // namespace
}  // namespace enginetest
