// Transforms: the hierarchy, local and world poses, re-parenting, and finding children.
#include "engine/EngineTestWorld.h"
#include "engine/MathAsserts.h"

namespace enginetest {
namespace {

// Each test builds a small tree with Make, which hands back the Transform of a new object, a root
// when no parent is given. The tests then write local or world values and read them back through
// the other side of the hierarchy, so a pose that is stale or composed in the wrong order shows up
// as a mismatch. Later tests turn to what hangs on the hierarchy: change flags, activity, name and
// tag lookups and child order. Objects stay in the world for the rest of their test, so checks on
// the root list compare with its current size rather than a fixed number.
class TransformTest : public EngineTest {
 protected:
  Transform& Make(const char* name, Transform* parent = nullptr) { return world.CreateObject(name, parent)->transform(); }
};

// Euler angles are in degrees, as the rotation tests below rely on.
struct Pose {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// Every pair of these serves as parent and child, 16 in all. They cover the identity, a plain yaw,
// mixed signs, and a pitch of exactly 90 together with a non-uniform scale.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}},
    {{-4, 0.5f, 7}, {30, -45, 60}, {0.5f, 0.5f, 0.5f}},
    {{10, -3, 2}, {90, 10, 0}, {1, 3, 0.25f}},
};

TEST_F(TransformTest, ChildWorldPoseComposesWithItsParents) {
  for (const Pose& pp : kPoses)
    for (const Pose& cp : kPoses) {
      Transform& parent = Make("P");
      Transform& child = Make("C", &parent);
      parent.SetLocalPosition(pp.position);
      parent.SetLocalEulerAngles(pp.euler);
      // Only the parent is scaled. The child keeps its default scale, so the expected position
      // needs the parent's scale alone.
      parent.SetLocalScale(pp.scale);
      child.SetLocalPosition(cp.position);
      child.SetLocalEulerAngles(cp.euler);

      Quaternion pr = Quaternion::Euler(pp.euler);
      // Scale comes first, then rotation, then translation. With the second pose for both, (1,2,3)
      // scales to (2,4,6), the 90 degree yaw turns that into (6,4,-2), and adding (1,2,3) gives
      // (7,6,1).
      Vector3 expected = pp.position + pr * Vector3::Scale(pp.scale, cp.position);
      EXPECT_TRUE(Near(child.position(), expected));
      EXPECT_TRUE(SameRotation(child.rotation(), pr * Quaternion::Euler(cp.euler)));
      EXPECT_TRUE(Near(child.forward(), child.rotation() * Vector3::forward()));

      // World writes land back on the same world values.
      Vector3 target{3, -1, 5};
      Quaternion turn = Quaternion::Euler(10, 20, 30);
      child.SetPosition(target);
      child.SetRotation(turn);
      EXPECT_TRUE(Near(child.position(), target));
      EXPECT_TRUE(SameRotation(child.rotation(), turn));
      EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3}));
      EXPECT_TRUE(Near(child.InverseTransformDirection(child.TransformDirection({0, 0, 1})), {0, 0, 1}));
      // The world write must have rewritten the child's local position, so putting that through
      // the parent has to lead back to the same world point.
      EXPECT_TRUE(Near(parent.TransformPoint(child.localPosition()), child.position()));
    }
}

TEST_F(TransformTest, MovingAnAncestorMovesCachedDescendants) {
  Transform& root = Make("R");
  Transform& mid = Make("M", &root);
  Transform& leaf = Make("L", &mid);
  leaf.SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(leaf.position(), {0, 0, 1}));  // cached now
  // The read above filled the leaf's cached pose. A move two levels up must invalidate it, or the
  // old (0,0,1) would come back.
  root.SetPosition({5, 0, 0});
  EXPECT_TRUE(Near(leaf.position(), {5, 0, 1}));
  // The yaw turns the leaf's offset from (0,0,1) to (1,0,0), and with the root at x = 5 that makes
  // (6,0,0).
  root.SetRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Near(leaf.position(), {6, 0, 0}));
  // Scaling the middle transform doubles the leaf's offset to (2,0,0), hence (7,0,0), and also
  // shows up in the leaf's lossyScale.
  mid.SetLocalScale({2, 2, 2});
  EXPECT_TRUE(Near(leaf.position(), {7, 0, 0}));
  EXPECT_TRUE(Near(leaf.lossyScale(), {2, 2, 2}));
}


// Moving a subtree that is already dirty skips the walk, except towards mirrored transforms,
// whose flags a mirror clears in between: each move must raise them and the change count
// again, also after the mirrored one was moved into or out of the subtree.
TEST_F(TransformTest, EveryMoveRaisesTheFlagsOfMirroredDescendants) {
  Transform& root = Make("R");
  Transform& mid = Make("M", &root);
  Transform& plain = Make("P", &mid);
  Transform& mirror = Make("Mirror", &mid);
  mirror.MarkMirrored();
  Transform& elsewhere = Make("E");

  // Clears the watched flag and notes the change count before the move, so an earlier raise cannot
  // pass for a new one. True needs both the flag and a higher count. It reads no pose, because
  // that could clean the tree and hide the case under test.
  auto moveRaises = [&](Transform& moved, Transform& watched) {
    watched.hasChanged = false;
    uint64_t before = Transform::changeCount();
    moved.Translate({1, 0, 0});
    return watched.hasChanged && Transform::changeCount() > before;
  };
  // Nothing reads a pose in between, so the whole tree stays dirty throughout.
  EXPECT_TRUE(moveRaises(root, mirror));
  // The same move again is the critical case: the tree is already dirty, and a walk skipped
  // altogether would leave the flag down.
  EXPECT_TRUE(moveRaises(root, mirror));
  EXPECT_TRUE(moveRaises(mid, mirror));
  // The lambda clears only the watched transform's flag, so plain's stays up whether or not later
  // walks reached it.
  EXPECT_TRUE(plain.hasChanged);

  mirror.SetParent(&elsewhere);
  // Once the mirrored transform has left, moving its old ancestor must not touch it. The raise
  // that SetParent itself may cause does not count, since the lambda clears the flag first.
  EXPECT_FALSE(moveRaises(root, mirror));
  EXPECT_TRUE(moveRaises(elsewhere, mirror));
  // It returns one level deeper than before, so plain, mid and root all have to learn of it again.
  mirror.SetParent(&plain);
  EXPECT_TRUE(moveRaises(root, mirror));

  // A deleted mirrored transform leaves the count of its ancestors, and no more than its own.
  Transform& second = Make("Second", &mid);
  // Now mid and root each have two mirrored descendants. Deleting one must leave the other
  // counted, or a move of the dirty root would skip it.
  second.MarkMirrored();
  engine::Destroy(mirror.gameObject());
  world.Step(0.02f);
  EXPECT_TRUE(moveRaises(root, second));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  for (bool stays : {true, false}) {
    Transform& parent = Make("P");
    parent.SetPosition({1, 2, 3});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& t = Make("T");
    // As a root, its world position and its local one are the same, so one set of numbers serves
    // both modes below.
    t.SetPosition({4, 0, 0});
    t.SetRotation(Quaternion::Euler(0, 0, 45));
    t.SetLocalScale({4, 4, 4});

    ASSERT_TRUE(t.SetParent(&parent, stays));
    // Keeping the world pose rewrites the local one: under a parent of scale 2, the local scale
    // has to become 2 for lossyScale to stay 4.
    if (stays) {
      EXPECT_TRUE(Near(t.position(), {4, 0, 0}));
      EXPECT_TRUE(SameRotation(t.rotation(), Quaternion::Euler(0, 0, 45)));
      EXPECT_TRUE(Near(t.lossyScale(), {4, 4, 4}));
    } else {
      EXPECT_TRUE(Near(t.localPosition(), {4, 0, 0}));
      // The local (4,0,0) is scaled to (8,0,0), turned to (0,0,-8) and moved by the parent's
      // position, which gives (1,2,-5).
      EXPECT_TRUE(Near(t.position(), parent.TransformPoint({4, 0, 0})));
      EXPECT_TRUE(Near(t.localScale(), {4, 4, 4}));
    }

    // And back to the root.
    Vector3 before = t.position();
    ASSERT_TRUE(t.SetParent(nullptr, true));
    EXPECT_TRUE(Near(t.position(), before));
    // A transform that returns to the root goes to the end of the root list, so its index is the
    // current size less one.
    EXPECT_EQ(t.GetSiblingIndex(), static_cast<int>(world.rootObjects().size()) - 1);
  }
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  Transform& c = Make("C", &b);
  // Neither itself nor a descendant may become the parent. A refused call returns false and must
  // leave the tree as it was, which the parent and root checks below confirm.
  EXPECT_FALSE(a.SetParent(&a));
  EXPECT_FALSE(a.SetParent(&c));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.root(), &a);
  EXPECT_TRUE(c.IsChildOf(&a));
  EXPECT_FALSE(a.IsChildOf(&c));
}

TEST_F(TransformTest, ReparentingUpdatesRootsAndActivity) {
  Probe* hidden = Spawn("Hidden", {}, nullptr, /*active=*/false);
  Probe* p = Spawn("P");
  // Taken after both spawns, so the count includes both objects as roots.
  const size_t roots = world.rootObjects().size();
  p->transform().SetParent(&hidden->transform());
  EXPECT_EQ(world.rootObjects().size(), roots - 1);
  // The object was never switched off itself; it is inactive only through its new parent, and that
  // alone must bring OnDisable.
  EXPECT_FALSE(p->gameObject().activeInHierarchy());
  EXPECT_EQ(Count("P.OnDisable"), 1);
  p->transform().SetParent(nullptr);
  EXPECT_EQ(world.rootObjects().size(), roots);
  EXPECT_TRUE(p->gameObject().activeInHierarchy());
  // One OnEnable comes from the spawn, the second from leaving the inactive parent.
  EXPECT_EQ(Count("P.OnEnable"), 2);
}

TEST_F(TransformTest, EulerAnglesAreDegreesAppliedZThenXThenY) {
  Transform& t = Make("T");
  t.SetLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(t.forward(), Vector3::right()));
  t.SetLocalEulerAngles({90, 0, 0});
  EXPECT_TRUE(Near(t.forward(), Vector3::down()));
  t.SetLocalEulerAngles({0, 0, 90});
  EXPECT_TRUE(Near(t.right(), Vector3::up()));
  // z first, then x, then y: the roll takes right to up, the pitch takes up to forward,
  // the yaw takes forward to right.
  t.SetLocalEulerAngles({90, 90, 90});
  EXPECT_TRUE(Near(t.right(), Vector3::right()));
  // A quaternion product applies its rightmost factor first, so this reads as roll about forward,
  // then pitch about right, then yaw about up.
  Quaternion expected = Quaternion::AngleAxis(90, Vector3::up()) * Quaternion::AngleAxis(90, Vector3::right()) *
                        Quaternion::AngleAxis(90, Vector3::forward());
  EXPECT_TRUE(SameRotation(t.localRotation(), expected));
  // At a pitch of 90 the yaw and roll axes coincide and many angle triples give one rotation. The
  // test therefore compares rotations, with a wider tolerance, rather than the angles.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(t.localEulerAngles()), expected, 0.05f));
  t.SetLocalEulerAngles({30, 60, 90});
  // Away from that pitch the triple is unique within the usual ranges, so the angles themselves
  // must come back.
  EXPECT_TRUE(Near(t.localEulerAngles(), {30, 60, 90}, 1e-3f));
}

TEST_F(TransformTest, RotateLookAtAndRotateAround) {
  Transform& t = Make("T");
  t.SetLocalEulerAngles({0, 90, 0});
  t.Rotate({-90, 0, 0});  // about its own right axis: now pointing up
  EXPECT_TRUE(Near(t.forward(), Vector3::up()));

  t.SetPosition({1, 1, 1});
  t.LookAt({1, 1, 10});
  EXPECT_TRUE(Near(t.forward(), Vector3::forward()));
  t.LookAt({1, 1, 1});  // its own position: no direction, no change
  EXPECT_TRUE(Near(t.forward(), Vector3::forward()));

  // The offset from the pivot is (1,0,0). A 90 degree yaw turns it to (0,0,-1), which lands at
  // (0,1,0), and the object's own forward turns along with it.
  t.RotateAround({0, 1, 1}, Vector3::up(), 90);
  EXPECT_TRUE(Near(t.position(), {0, 1, 0}));
  EXPECT_TRUE(Near(t.forward(), Vector3::right()));
}

TEST_F(TransformTest, FindByNameAndPath) {
  Transform& root = Make("Root");
  Transform& model = Make("Model", &root);
  Transform& arm = Make("Arm", &model);
  Transform& hand = Make("Hand", &arm);
  // This also makes the hand inactive in the hierarchy, though its own switch stays on.
  arm.gameObject().SetActive(false);

  struct Case {
    const char* path;
    Transform* found;
  };
  // Find looks at direct children for each path segment: "Arm" is too deep, "Model/Hand" skips a
  // level, and an empty segment matches nothing.
  for (const Case& c : {Case{"Model", &model}, Case{"Model/Arm/Hand", &hand}, Case{"Model/Arm", &arm},
                        Case{"Arm", nullptr}, Case{"Model/Hand", nullptr}, Case{"", nullptr},
                        Case{"Model//Arm", nullptr}, Case{"Missing", nullptr}}) {
    EXPECT_EQ(root.Find(c.path), c.found) << c.path;  // inactive children count
  }

  // World lookups see active objects only.
  EXPECT_EQ(GameObject::Find("Model"), &model.gameObject());
  EXPECT_EQ(GameObject::Find("Root/Model"), &model.gameObject());
  EXPECT_EQ(GameObject::Find("/Root/Model"), &model.gameObject());
  EXPECT_EQ(GameObject::Find("Root"), &root.gameObject());
  // The hand's own switch is on, but its inactive parent hides it from a world lookup.
  EXPECT_EQ(GameObject::Find("Hand"), nullptr);
  EXPECT_EQ(GameObject::Find("Root/Model/Arm/Hand"), nullptr);
  EXPECT_EQ(GameObject::Find("Model/Arm"), nullptr);  // a path starts at a root
  arm.gameObject().SetActive(true);
  EXPECT_EQ(GameObject::Find("Hand"), &hand.gameObject());
  EXPECT_EQ(GameObject::Find("Root/Model/Arm/Hand"), &hand.gameObject());
}

TEST_F(TransformTest, ChildOrderAndSiblingIndex) {
  Transform& p = Make("P");
  Transform& a = Make("A", &p);
  Transform& b = Make("B", &p);
  Transform& c = Make("C", &p);
  EXPECT_EQ(p.childCount(), 3);
  EXPECT_EQ(p.GetChild(1), &b);
  // An index outside the children, negative ones included, gives null.
  EXPECT_EQ(p.GetChild(3), nullptr);
  EXPECT_EQ(p.GetChild(-1), nullptr);
  // The order goes from A, B, C to C, A, B.
  c.SetSiblingIndex(0);
  EXPECT_EQ(p.GetChild(0), &c);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  // An index past the end is clamped to the last place, leaving C, B, A.
  a.SetSiblingIndex(99);
  EXPECT_EQ(p.GetChild(2), &a);
  EXPECT_EQ(b.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, TagsAndComponentLookups) {
  Probe* root = Spawn("Root");
  Probe* child = Spawn("Child", {}, &root->transform());
  Probe* hidden = Spawn("Hidden", {}, &root->transform(), /*active=*/false);
  child->gameObject().SetTag("Enemy");
  hidden->gameObject().SetTag("Enemy");
  // The inactive object has the same tag, yet neither tag lookup returns it.
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), &child->gameObject());
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
  EXPECT_EQ(GameObject::FindWithTag("NoSuchTag"), nullptr);
  EXPECT_TRUE(child->CompareTag("Enemy"));
  EXPECT_FALSE(root->CompareTag("Enemy"));

  // The search upwards starts at the object itself, so its own component comes before its
  // parent's.
  EXPECT_EQ(child->GetComponentInParent<Probe>(), child);
  EXPECT_EQ(child->gameObject().GetComponentInParent<Probe>(), child);
  std::vector<Probe*> all;
  root->gameObject().GetComponentsInChildren(all);
  // The root counts too, so this is root and child, without the inactive one.
  EXPECT_EQ(all.size(), 2u);
  all.clear();
  root->gameObject().GetComponentsInChildren(all, /*includeInactive=*/true);
  EXPECT_EQ(all.size(), 3u);
  // The start object is inactive itself, so even its own component is left out unless inactive
  // ones are asked for.
  EXPECT_EQ(hidden->gameObject().GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(hidden->gameObject().GetComponentInChildren<Probe>(true), hidden);
}

// A named tag resolves its id once, whether it was first used before or after an object
// took that tag, and a name nobody has used yet matches no object.
TEST_F(TransformTest, NamedTagsCompareByIdWhicheverCameFirst) {
  static const engine::TagName early{"NamedTagEarly"};
  static const engine::TagName late{"NamedTagLate"};
  static const engine::TagName unused{"NamedTagNobodyUses"};
  Probe* probe = Spawn("Probe");
  EXPECT_FALSE(probe->CompareTag(early));  // resolved before any object has it
  probe->gameObject().SetTag("NamedTagEarly");
  EXPECT_TRUE(probe->CompareTag(early));
  probe->gameObject().SetTag("NamedTagLate");
  EXPECT_TRUE(probe->gameObject().CompareTag(late));  // resolved after
  // The id stays resolved, but the object has since taken another tag.
  EXPECT_FALSE(probe->CompareTag(early));
  EXPECT_FALSE(probe->CompareTag(unused));
  probe->gameObject().SetTag(early);
  EXPECT_EQ(probe->gameObject().tag(), "NamedTagEarly");
}

}  // namespace
}  // namespace enginetest
