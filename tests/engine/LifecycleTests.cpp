// The order and number of the engine's calls to a component over its life: creation,
// the first frames, objects made, switched on or off during a frame, and frozen time.
#include "engine/EngineTestWorld.h"

namespace enginetest {
namespace {

using LifecycleTest = EngineTest;

// Pins down when the engine calls a component, by stepping a small world and comparing the shared
// call log with an exact list or count. Probes log each call and run hooks that spawn, enable or
// deactivate objects in the middle of a frame. A frame runs Start for waiting components, then the
// fixed steps that are due, then Update and LateUpdate, each phase going through the components
// before the next begins. Since frames last 1/60 s and fixed steps 0.02 s, the number of frames
// already run decides whether a fixed step appears in an expected list.
TEST_F(LifecycleTest, FirstFramesRunEachStepInFrameOrder) {
  Spawn("A");
  Spawn("B");
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

  Frames(1);  // 1/60 s: no fixed step is due yet
  EXPECT_EQ(Take(), (Calls{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));

  // Two frames make 0.0333 s, enough for one 0.02 s step; the remaining 0.0133 s carries over to
  // the next frame.
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                           "B.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  std::vector<float> fixedDeltas;
  Spawn("A", [&](Probe& p) { p.fixedUpdate = [&](Probe&) { fixedDeltas.push_back(Time::deltaTime()); }; });
  Frames(60);  // one second
  // 1 s / 0.02 s = 50 steps, so leftover time must carry from frame to frame. Inside a fixed step,
  // deltaTime reads the step length, not the frame's.
  EXPECT_EQ(fixedDeltas.size(), 50u);
  for (float dt : fixedDeltas) EXPECT_FLOAT_EQ(dt, 0.02f);

  fixedDeltas.clear();
  Time::SetTimeScale(0.5f);
  Frames(60);
  // At half speed, 60 frames advance scaled time by 0.5 s, which gives 25 steps. Their length
  // stays 0.02 s of scaled time; they just come half as often.
  EXPECT_EQ(fixedDeltas.size(), 25u);
}

TEST_F(LifecycleTest, TimeScaleZeroRunsUpdateWithZeroDeltaAndNoFixedStep) {
  std::vector<float> deltas, unscaled;
  Spawn("A", [&](Probe& p) {
    p.update = [&](Probe&) {
      deltas.push_back(Time::deltaTime());
      unscaled.push_back(Time::unscaledDeltaTime());
    };
  });
  // Scaled time stands still while frames go on: Start and Update still run, and the unscaled
  // clock reaches 30/60 = 0.5 s.
  Time::SetTimeScale(0);
  const float timeBefore = Time::time();
  Frames(30);
  EXPECT_EQ(Count("A.FixedUpdate"), 0);
  EXPECT_EQ(Count("A.Update"), 30);
  EXPECT_EQ(Count("A.Start"), 1);
  EXPECT_EQ(Time::time(), timeBefore);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
  for (float d : deltas) EXPECT_EQ(d, 0.0f);
  for (float d : unscaled) EXPECT_FLOAT_EQ(d, static_cast<float>(kFrame));

  Time::SetTimeScale(1);
  Frames(6);  // 0.1 s: five fixed steps
  // The frozen frames must leave no backlog of fixed steps. Had their 0.5 s been saved up, about
  // 25 more would run here.
  EXPECT_EQ(Count("A.FixedUpdate"), 5);
}

TEST_F(LifecycleTest, AwakeAndStartRunOnceAcrossToggles) {
  Probe* a = Spawn("A");
  Frames(1);
  a->SetEnabled(false);
  a->SetEnabled(true);
  a->gameObject().SetActive(false);
  Frames(2);  // inactive: nothing
  a->gameObject().SetActive(true);
  Frames(1);

  EXPECT_EQ(Count("A.Awake"), 1);
  EXPECT_EQ(Count("A.Start"), 1);
  // One enable from the spawn, one from the component toggle and one from the object toggle. Both
  // kinds of toggle raise the same pair of calls.
  EXPECT_EQ(Count("A.OnEnable"), 3);
  EXPECT_EQ(Count("A.OnDisable"), 2);
  EXPECT_EQ(Count("A.Update"), 2);
}

// Disabling itself in Awake holds back OnEnable as well as Start, and no OnDisable follows,
// because the component was never enabled in the engine's eyes.
TEST_F(LifecycleTest, ComponentDisabledInAwakeWaitsForItsFirstEnable) {
  Probe* a = Spawn("A", [](Probe& p) { p.awake = [](Probe& self) { self.SetEnabled(false); }; });
  Frames(3);
  EXPECT_EQ(Take(), (Calls{"A.Awake"}));
  EXPECT_FALSE(a->isActiveAndEnabled());

  a->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"A.OnEnable"}));
  Frames(1);
  // This is frame 4. The first three frames used two fixed steps and left 0.01 s, so one more step
  // is due now.
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentEnabledByAnEarlierAwakeStillAwakesFirst) {
  // Two probes on one object; the first enables the second (disabled in data) in its Awake,
  // before the engine has reached the second one.
  GameObject* o = world.CreateObject("O");
  // Switched off while it is built, so that the labels, the hook and the disabled flag are in
  // place before any Awake runs.
  o->SetActive(false);
  auto* first = o->AddComponent<Probe>();
  auto* second = o->AddComponent<Probe>();
  // Both probes sit on one object and would otherwise log under the same name "O".
  first->label = "first";
  second->label = "second";
  second->SetEnabled(false);
  first->awake = [second](Probe&) { second->SetEnabled(true); };
  o->SetActive(true);

  // Enabling the second probe early only sets its state: its OnEnable waits until its own Awake
  // has run, after the first probe's OnEnable.
  EXPECT_EQ(Take(), (Calls{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Count("second.Start"), 1);
  EXPECT_EQ(Count("second.Update"), 1);
}

TEST_F(LifecycleTest, InactiveObjectsRunNothingUntilActivated) {
  Probe* parent = Spawn("P", {}, nullptr, /*active=*/false);
  // The child's own flag is on; only its parent holds it back. It therefore awakes with the
  // parent, and after it.
  Spawn("C", {}, &parent->transform());
  Frames(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(world.Find("C"));

  parent->gameObject().SetActive(true);
  EXPECT_EQ(Take(), (Calls{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"P.Start", "C.Start", "P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update",
                           "P.LateUpdate", "C.LateUpdate"}));
}

// Activation must mark the whole subtree before it calls the first Awake. If it went object by
// object, the parent's Awake would not find its child.
TEST_F(LifecycleTest, SubtreeIsActiveAndFindableWhenTheFirstAwakeRuns) {
  bool childSeen = false;
  Probe* parent = Spawn(
      "P",
      [&](Probe& p) {
        p.awake = [&](Probe&) {
          GameObject* child = GameObject::Find("C");
          childSeen = child && child->activeInHierarchy();
        };
      },
      nullptr, /*active=*/false);
  Spawn("C", {}, &parent->transform());
  parent->gameObject().SetActive(true);
  EXPECT_TRUE(childSeen);
}

// B's Awake and OnEnable run inside the Spawn call, before A's "after spawn" note. B takes no part
// in the rest of frame 1, not even its LateUpdate.
TEST_F(LifecycleTest, ObjectCreatedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
  Spawn("A", [&](Probe& p) {
    p.update = [&](Probe& self) {
      if (Time::frameCount() == 1) Spawn("B");
      self.Note("after spawn");
    };
  });
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.after spawn", "A.LateUpdate"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "A.after spawn", "B.Update",
                           "A.LateUpdate", "B.LateUpdate"}));
}

// Waiting Starts run again between the fixed steps and Update. B misses the fixed step that
// created it but gets Start, Update and LateUpdate in the same frame.
TEST_F(LifecycleTest, ObjectCreatedDuringFixedUpdateStartsBeforeThatFramesUpdate) {
  Spawn("A", [&](Probe& p) {
    p.fixedUpdate = [&](Probe&) {
      if (!world.Find("B")) Spawn("B");
    };
  });
  Frames(2);  // the first fixed step is in frame 2
  // Cuts off frame 1 and the spawn, so the comparison opens with the first fixed step.
  Calls frame2(calls.begin() + IndexOf("A.FixedUpdate"), calls.end());
  EXPECT_EQ(frame2, (Calls{"A.FixedUpdate", "B.Awake", "B.OnEnable", "B.Start", "A.Update", "B.Update",
                           "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectDeactivatedDuringUpdateMissesTheRestOfTheFrame) {
  // Captured by reference and still null when A is set up; it is assigned below, before the hook
  // can run in frame 2.
  Probe* b = nullptr;
  Spawn("A", [&](Probe& p) {
    p.update = [&](Probe&) {
      if (Time::frameCount() == 2) b->gameObject().SetActive(false);
    };
  });
  b = Spawn("B");
  Frames(1);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.OnDisable", "A.LateUpdate"}));
  Frames(2);
  EXPECT_EQ(Count("B.Update"), 0);

  b->gameObject().SetActive(true);
  Frames(1);
  // B had its Start in frame 1, so reactivation brings back the updates without a second Start.
  EXPECT_EQ(Count("B.Start"), 0);
  EXPECT_EQ(Count("B.Update"), 1);
}

TEST_F(LifecycleTest, ObjectActivatedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
  Probe* b = Spawn("B", {}, nullptr, /*active=*/false);
  Spawn("A", [&](Probe& p) {
    p.update = [&](Probe&) {
      if (Time::frameCount() == 1) b->gameObject().SetActive(true);
    };
  });
  Take();
  Frames(2);
  // B was created first but follows A in frame 2, so the order comes from when a component became
  // active, not from when its object was made.
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", "B.Start", "A.FixedUpdate",
                           "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, LongFrameIsCappedInScaledTimeOnly) {
  std::vector<float> deltas;
  Spawn("A", [&](Probe& p) { p.update = [&](Probe&) { deltas.push_back(Time::deltaTime()); }; });
  world.Step(1.0);  // a one second stall
  EXPECT_FLOAT_EQ(deltas.at(0), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
  // 0.3333 / 0.02 = 16.67, so 16 whole steps run. Without the cap, the one second stall would
  // demand 50.
  EXPECT_EQ(Count("A.FixedUpdate"), 16);  // 1/3 s of 0.02 s steps
}

TEST_F(LifecycleTest, ObjectDeactivatingItselfSkipsItsLateUpdate) {
  Spawn("A", [](Probe& p) { p.update = [](Probe& self) { self.gameObject().SetActive(false); }; });
  Take();
  Frames(1);
  // OnDisable comes within the Update that caused it, and the LateUpdate phase then has to pass
  // over the object.
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "A.OnDisable"}));
}

// The component becomes enabled twice while its Start is still waiting, and must not be queued for
// it twice.
TEST_F(LifecycleTest, ObjectActivatedBeforeItsStartRanStartsOnce) {
  // Switched off and on again before its first frame: one Start, not two.
  Probe* a = Spawn("A");
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(Count("A.Start"), 1);
  EXPECT_EQ(Count("A.Update"), 2);
}

TEST_F(LifecycleTest, ComponentAddedToAnActiveObjectAwakesAtOnce) {
  GameObject* o = world.CreateObject("O");
  // Uses up the frame that has no fixed step, so the probe's first frame below contains one of
  // each call.
  Frames(1);
  // Awake and OnEnable run before AddComponent returns, which leaves no time to set hooks; this is
  // why Spawn switches its object off first.
  o->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Calls{"O.Awake", "O.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"O.Start", "O.FixedUpdate", "O.Update", "O.LateUpdate"}));
}

TEST_F(LifecycleTest, StartAlwaysPrecedesTheFirstFixedUpdate) {
  // Enabled between frames, when the next frame opens with a fixed step.
  Probe* a = Spawn("A", [](Probe& p) { p.awake = [](Probe& self) { self.SetEnabled(false); }; });
  // Frame 1 runs no fixed step, so the one due in frame 2 is the first that could overtake Start.
  Frames(1);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_LT(IndexOf("A.Start"), IndexOf("A.FixedUpdate"));
  EXPECT_EQ(Count("A.FixedUpdate"), 1);
}

}  // namespace
}  // namespace enginetest
