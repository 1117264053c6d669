// Routines: when each kind of wait resumes, nesting, and how a routine ends with its object.
#include "engine/EngineTestWorld.h"

#include <memory>

namespace enginetest {
namespace {

using RoutineTest = EngineTest;

/// Sets a flag when the routine frame holding it is freed.
struct FrameGuard {
  // Points into the test's own storage, which has to outlive the routine frame.
  bool* freed;
  ~FrameGuard() { *freed = true; }
};

// The awaiter is copied into the routine's frame and awaited again on each pass, so every co_await
// has to begin a fresh wait. The probe is only referenced and must outlive the routine.
Routine Waits(Probe& p, WaitAwaiter wait, int times) {
  p.Note("routine begin");
  for (int i = 0; i < times; ++i) {
    co_await wait;
    p.Note("resumed " + std::to_string(Time::frameCount()));
  }
}

/// The routine's frame keeps a copy of token: token.use_count() > 1 while it exists.
Routine Forever(Probe& p, std::shared_ptr<int> /*token*/) {
  // The loop has no exit, so the frame goes away only when something stops the routine or ends its
  // owner.
  for (;;) {
    co_await NextFrame();
    p.Note("tick");
  }
}

TEST_F(RoutineTest, RunsAtOnceThenResumesAfterUpdateNextFrame) {
  Probe* a = Spawn("A");
  // Drops the calls made while spawning, so that the next check sees only what StartRoutine
  // causes.
  Take();
  a->StartRoutine(Waits(*a, NextFrame(), 2));
  // The body runs up to its first wait inside StartRoutine, before any frame has passed.
  EXPECT_EQ(Take(), (Calls{"A.routine begin"}));
  Frames(2);
  // The resume falls between Update and LateUpdate. No fixed step is due in frame 1, so
  // FixedUpdate first shows up in frame 2.
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "A.resumed 1", "A.LateUpdate", "A.FixedUpdate", "A.Update",
                           "A.resumed 2", "A.LateUpdate"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, NextFrameFromUpdateSkipsTheCurrentFrame) {
  Probe* a = Spawn("A", [](Probe& p) {
    p.update = [](Probe& self) {
      // The pass that resumes routines comes after Update in the same frame. A wait begun here in
      // frame 1 must not be picked up by that pass, so it resumes in frame 2.
      if (Time::frameCount() == 1) self.StartRoutine(Waits(self, NextFrame(), 1));
    };
  });
  (void)a;
  Frames(2);
  EXPECT_EQ(Count("A.resumed 1"), 0);
  EXPECT_EQ(Count("A.resumed 2"), 1);
}

struct SecondsCase {
  const char* name;
  WaitAwaiter wait;
  float timeScale;
  int frames;  // frames at 60 per second until it resumes; 0: never within 200 frames
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.name; }

// The fixture already brings the test base class, so only the parameter interface is added to it.
class RoutineSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, ResumesAfterTheRightNumberOfFrames) {
  const SecondsCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  Probe* a = Spawn("A");
  a->StartRoutine(Waits(*a, c.wait, 1));
  int resumedAt = 0;
  // The world is new, so the loop counter equals the frame number in the note. The limit of 200
  // lets the frozen cases finish with resumedAt still 0.
  for (int f = 1; f <= 200 && !resumedAt; ++f) {
    Frames(1);
    if (IndexOf("A.resumed " + std::to_string(f)) >= 0) resumedAt = f;
  }
  EXPECT_EQ(resumedAt, c.frames);
}

// Frame counts follow from 60 frames per second: 0.5 s takes 30 frames, and a scaled second at
// double speed also takes 30, while a real second at double speed still takes 60. A zero wait
// costs one frame. With a time scale of 0, scaled and fixed-step waits never resume, but real-time
// waits do. The last argument names the tests, and such names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineSecondsTest,
    ::testing::Values(SecondsCase{"Scaled_half_second", WaitForSeconds(0.5f), 1, 30},
                      SecondsCase{"Scaled_tenth", WaitForSeconds(0.1f), 1, 6},
                      SecondsCase{"Scaled_two_seconds", WaitForSeconds(2), 1, 120},
                      SecondsCase{"Scaled_zero_is_next_frame", WaitForSeconds(0), 1, 1},
                      SecondsCase{"Scaled_at_double_speed", WaitForSeconds(1), 2, 30},
                      SecondsCase{"Scaled_frozen", WaitForSeconds(0.1f), 0, 0},
                      SecondsCase{"Realtime_half_second", WaitForSecondsRealtime(0.5f), 1, 30},
                      SecondsCase{"Realtime_while_frozen", WaitForSecondsRealtime(0.5f), 0, 30},
                      SecondsCase{"Realtime_at_double_speed", WaitForSecondsRealtime(1), 2, 60},
                      SecondsCase{"Fixed_step", WaitForFixedUpdate(), 1, 2},
                      SecondsCase{"Fixed_step_frozen", WaitForFixedUpdate(), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, WaitForFixedUpdateResumesAfterFixedUpdateBeforeUpdate) {
  Probe* a = Spawn("A");
  // Gets Start out of the way and moves on to where the next frame contains a fixed step.
  Frames(1);
  Take();
  a->StartRoutine(Waits(*a, WaitForFixedUpdate(), 1));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A.routine begin", "A.FixedUpdate", "A.resumed 2", "A.Update", "A.LateUpdate"}));
}

TEST_F(RoutineTest, WaitsAreFrozenTogetherWithTime) {
  // Half a second of waiting split by a pause: the pause does not count.
  Probe* a = Spawn("A");
  a->StartRoutine(Waits(*a, WaitForSeconds(0.5f), 1));
  Frames(15);
  Time::SetTimeScale(0);
  Frames(60);
  Time::SetTimeScale(1);
  Frames(14);
  // 15 frames before the pause and 14 after it make 29 of the 30 needed; the 60 frozen frames add
  // nothing. The next frame, number 90, completes the wait.
  EXPECT_EQ(Count("A.resumed 89"), 0);
  Frames(1);
  EXPECT_EQ(Count("A.resumed 90"), 1);
}

// Once game time has fallen behind real time (a frame longer than the frame-time cap, a
// pause), a wait begun then still lasts its own length: scaled waits in game time, real
// waits in real time, neither shortened by the gap between the two clocks.
TEST_F(RoutineTest, AWaitBegunAfterGameTimeFellBehindLastsItsLength) {
  struct Case {
    const char* what;
    WaitAwaiter wait;
    bool pause;  // else one 3 s frame, capped to maximumDeltaTime of game time
    int frames;  // 60 per second until it resumes
  };
  const Case cases[] = {
      {"scaled wait after a long frame", WaitForSeconds(0.5f), false, 30},
      {"scaled wait after a pause", WaitForSeconds(0.5f), true, 30},
      {"real wait after a long frame", WaitForSecondsRealtime(0.5f), false, 30},
      {"real wait after a pause", WaitForSecondsRealtime(0.5f), true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one world and one call log, so each probe is named after its case to keep
    // its notes apart.
    Probe* a = Spawn(c.what);
    Frames(5);
    if (c.pause) {
      Time::SetTimeScale(0);
      Frames(120);
      Time::SetTimeScale(1);
    } else {
      world.Step(3.0f);
    }
    // Without a clear gap between the clocks the case would prove nothing. The pause alone adds
    // 120 / 60 = 2 s.
    ASSERT_GT(world.clock().unscaledTime - world.clock().time, 1.5);
    const double startTime = world.clock().time;
    const int64_t startFrame = Time::frameCount();
    a->StartRoutine(Waits(*a, c.wait, 1));
    int resumedAfter = 0;
    for (int f = 1; f <= 200 && !resumedAfter; ++f) {
      Frames(1);
      // Frame numbers run on from the earlier cases, so the expected note is counted from
      // startFrame.
      if (IndexOf(std::string(c.what) + ".resumed " + std::to_string(startFrame + f)) >= 0) resumedAfter = f;
    }
    EXPECT_EQ(resumedAfter, c.frames);
    // The time scale is 1 again by now, so 30 frames add half a second of game time for the
    // real-time waits too.
    EXPECT_NEAR(world.clock().time - startTime, 0.5, 1e-3);
    world.Destroy(&a->gameObject());
    // Destroy takes effect at the end of a frame, so one has to pass before the next case begins.
    Frames(1);
  }
}

// With waits at 0 the body reaches its end without suspending for a frame, though it is still a
// coroutine.
Routine Child(Probe& p, int waits) {
  p.Note("child begin");
  for (int i = 0; i < waits; ++i) co_await NextFrame();
  p.Note("child end " + std::to_string(Time::frameCount()));
}

Routine Parent(Probe& p) {
  co_await Child(p, 2);
  p.Note("parent after first " + std::to_string(Time::frameCount()));
  co_await Child(p, 0);  // ends without waiting: the parent goes on at once
  p.Note("parent after second " + std::to_string(Time::frameCount()));
  co_await NextFrame();
  p.Note("parent end " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
  Probe* a = Spawn("A");
  a->StartRoutine(Parent(*a));
  Frames(3);
  Calls routine;
  // Keeps only the notes written by the routines and drops the probe's own callbacks.
  for (const auto& c : calls)
    if (c.find("child") != c.npos || c.find("parent") != c.npos) routine.push_back(c);
  // The first child waits through frames 1 and 2. The parent goes on within frame 2, runs the
  // whole second child there, and only its own NextFrame moves it to frame 3.
  EXPECT_EQ(routine, (Calls{"A.child begin", "A.child end 2", "A.parent after first 2", "A.child begin",
                            "A.child end 2", "A.parent after second 2", "A.parent end 3"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

// Each level guards its own flag, freed[depth], and then waits on the level below. Level 0 loops
// forever, so the outer levels never get past their co_await, and only a stop can free the chain.
Routine Deep(Probe& p, int depth, bool* freed) {
  FrameGuard guard{freed + depth};
  if (depth > 0) co_await Deep(p, depth - 1, freed);
  for (;;) co_await NextFrame();
}

TEST_F(RoutineTest, StoppingFreesEveryNestedFrame) {
  Probe* a = Spawn("A");
  bool freed[3] = {false, false, false};
  a->StartRoutine(Deep(*a, 2, freed));
  Frames(2);
  EXPECT_FALSE(freed[0] || freed[1] || freed[2]);
  a->StopAllRoutines();
  // No frame runs between the stop and this check, so all three nested frames must be freed within
  // the call.
  EXPECT_TRUE(freed[0] && freed[1] && freed[2]);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivated) {
  Probe* a = Spawn("A");
  auto token = std::make_shared<int>();
  a->StartRoutine(Forever(*a, token));
  Frames(2);
  EXPECT_EQ(Count("A.tick"), 2);
  a->gameObject().SetActive(false);
  // The test holds one reference and the routine's frame the other. A count of 1 right after
  // SetActive shows that the frame was freed at once, not at the next pass.
  EXPECT_EQ(token.use_count(), 1);
  a->gameObject().SetActive(true);
  Frames(3);
  // Activating the object again does not bring the old routine back.
  EXPECT_EQ(Count("A.tick"), 2);
}

TEST_F(RoutineTest, KeepsRunningWhileOnlyItsComponentIsDisabled) {
  Probe* a = Spawn("A");
  auto token = std::make_shared<int>();
  a->StartRoutine(Forever(*a, token));
  // Disabling the component, unlike deactivating its object, leaves the routine running.
  a->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(Count("A.tick"), 2);
  EXPECT_GT(token.use_count(), 1);
}

TEST_F(RoutineTest, EndsWithItsObjectAtTheEndOfTheFrame) {
  Probe* parent = Spawn("P");
  Probe* child = Spawn("C", {}, &parent->transform());
  auto token = std::make_shared<int>();
  child->StartRoutine(Forever(*child, token));
  Frames(1);
  // Only the parent is destroyed; the routine belongs to the child and has to end along with the
  // tree.
  Destroy(parent->gameObject());
  EXPECT_GT(token.use_count(), 1);  // until the end of the frame
  Frames(1);
  EXPECT_EQ(token.use_count(), 1);
  // One tick comes from the frame before Destroy and one from the frame in which the object goes
  // away.
  EXPECT_EQ(Count("C.tick"), 2);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, EndsWithItsDestroyedComponent) {
  Probe* a = Spawn("A");
  auto token = std::make_shared<int>();
  a->StartRoutine(Forever(*a, token));
  // Only the component is destroyed here, not its object, and that is enough to end the routine.
  Destroy(a);
  Frames(1);
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(world.routines().count(), 0u);
}

// Stops itself while its own body is executing, either directly or through its object. The frame
// cannot be freed under running code, so the body continues to its next co_await and ends there.
Routine SwitchesItselfOff(Probe& p, bool stopOnly) {
  co_await NextFrame();
  if (stopOnly) {
    p.StopAllRoutines();
  } else {
    p.gameObject().SetActive(false);
  }
  p.Note("until the next wait");
  co_await NextFrame();
  p.Note("never");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  Probe* a = Spawn("A");
  a->StartRoutine(SwitchesItselfOff(*a, false));
  Frames(1);
  // The object is active again before the next pass, yet the routine must stay ended.
  a->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(Count("A.until the next wait"), 1);
  EXPECT_EQ(Count("A.never"), 0);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineThatStopsItsOwnerEndsAtItsNextWait) {
  Probe* a = Spawn("A");
  a->StartRoutine(SwitchesItselfOff(*a, true));
  Frames(3);
  EXPECT_EQ(Count("A.until the next wait"), 1);
  EXPECT_EQ(Count("A.never"), 0);
  EXPECT_EQ(world.routines().count(), 0u);
}

Routine StopsOther(Probe& p, Probe& other) {
  co_await NextFrame();
  other.StopAllRoutines();
  p.Note("stopped other");
}

TEST_F(RoutineTest, StoppingAnotherOwnersRoutineDuringAPassSkipsIt) {
  Probe* a = Spawn("A");
  Probe* b = Spawn("B");
  auto token = std::make_shared<int>();
  // Start order matters: A's routine has to resume first, so that B's is stopped while it is still
  // waiting its turn in the same pass.
  a->StartRoutine(StopsOther(*a, *b));
  b->StartRoutine(Forever(*b, token));  // due in the same pass, after A's
  Frames(2);
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(Count("A.stopped other"), 1);
  // B's routine was due in frame 1 and gets no tick there or in frame 2.
  EXPECT_EQ(Count("B.tick"), 0);
}

Routine StartsAnother(Probe& p, std::shared_ptr<int> token) {
  co_await NextFrame();
  // Forever runs to its first wait inside this call, in the middle of a resume pass. That pass
  // must not resume it as well, or the first tick would come a frame early.
  p.StartRoutine(Forever(p, token));
  p.Note("started");
}

TEST_F(RoutineTest, RoutineStartedByARoutineWaitsForTheNextPass) {
  Probe* a = Spawn("A");
  auto token = std::make_shared<int>();
  a->StartRoutine(StartsAnother(*a, token));
  Frames(1);
  EXPECT_EQ(Count("A.tick"), 0);
  Frames(1);
  EXPECT_EQ(Count("A.tick"), 1);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
  Probe* a = Spawn("A", {}, nullptr, /*active=*/false);
  auto token = std::make_shared<int>();
  a->StartRoutine(Forever(*a, token));
  // Calling Forever has already built a frame holding a copy of token, so a refused start has to
  // free that frame.
  EXPECT_EQ(token.use_count(), 1);  // the routine never ran and its frame is gone
  EXPECT_EQ(world.routines().count(), 0u);
  EXPECT_TRUE(logs.Contains("Routine not started: object \"A\" is inactive"));
  a->gameObject().SetActive(true);
  // The refusal is final: the routine is not kept back until the object becomes active.
  Frames(2);
  EXPECT_EQ(Count("A.tick"), 0);
}

TEST_F(RoutineTest, StartFromOnDisableOrOnDestroyIsRefused) {
  auto token = std::make_shared<int>();
  // Destroying the object runs both handlers, so two starts are attempted and both frames must be
  // gone afterwards. The handlers hold token by reference; they run during the frames below, while
  // it still exists.
  Probe* a = Spawn("A", [&](Probe& p) {
    p.onDisable = [&](Probe& self) { self.StartRoutine(Forever(self, token)); };
    p.onDestroy = [&](Probe& self) { self.StartRoutine(Forever(self, token)); };
  });
  Destroy(a->gameObject());
  Frames(2);
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(world.routines().count(), 0u);
}

}  // namespace
}  // namespace enginetest
