// The per-frame input state: edges that last one frame, touches and the primary pointer,
// scripted input, and what bad events do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"

namespace {

using namespace engine;

struct PointerFrame {
  bool down, held, up;
  bool operator==(const PointerFrame&) const = default;
};
std::ostream& operator<<(std::ostream& o, const PointerFrame& f) {
  return o << "{down " << f.down << ", held " << f.held << ", up " << f.up << "}";
}

/// What game code sees of the primary pointer in its Update.
class PointerRecorder : public Component {
 public:
  std::vector<PointerFrame> frames;
  void Update() override { frames.push_back({Pointer::down(), Pointer::held(), Pointer::up()}); }
};

class InputTest : public ::testing::Test {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }
  PointerFrame Now() const { return {Pointer::down(), Pointer::held(), Pointer::up()}; }

  World world;
  InputSystem& input = InputSystem::Of(world);
  ScriptedPointer& script = ScriptedPointer::Of(world);
};

TEST_F(InputTest, EdgesLastExactlyOneFrameAndUpdateSeesThem) {
  auto* recorder = world.CreateObject("Recorder")->AddComponent<PointerRecorder>();
  script.Press({10, 20}).Wait(2).Release({30, 40}).Wait(1);
  Step(5);
  const std::vector<PointerFrame> expected = {
      {true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
  EXPECT_EQ(recorder->frames, expected);
  EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
  EXPECT_TRUE(script.idle());

  // The other buttons have their own edges and never count as the primary pointer.
  input.QueueMouseButton(1, true, {5, 5});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Pointer::held());
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  input.QueueMouseButton(1, false, {5, 5});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, SeveralEventsBetweenTwoFramesAreAllSeen) {
  // Press and release between two frames: both edges in one frame, not held after.
  input.QueueMouseButton(0, true, {1, 2});
  input.QueueMouseMove({3, 4});
  input.QueueMouseButton(0, false, {5, 6});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{true, false, true}));
  ASSERT_EQ(input.pointerEdges().size(), 2u);
  EXPECT_EQ(input.pointerEdges()[0].kind, PointerEdge::Down);
  EXPECT_EQ(input.pointerEdges()[0].position, Vector2(1, 2));
  EXPECT_EQ(input.pointerEdges()[1].kind, PointerEdge::Up);
  EXPECT_EQ(input.pointerEdges()[1].position, Vector2(5, 6));
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, false, false}));
  EXPECT_TRUE(input.pointerEdges().empty());

  // Release and press again while held: both edges, still held.
  script.Press({0, 0});
  Step();
  input.QueueMouseButton(0, false, {0, 0});
  input.QueueMouseButton(0, true, {0, 0});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{true, true, true}));

  // A repeated press while held and a release of a button that is up are no edges.
  Step();
  input.QueueMouseButton(0, true, {0, 0});
  input.QueueMouseButton(2, false, {0, 0});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, true, false}));
  EXPECT_FALSE(Input::GetMouseButtonUp(2));

  // Wheel movement adds up within a frame and is gone in the next.
  input.QueueMouseWheel({0, 1});
  input.QueueMouseWheel({0, 2});
  Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
  Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, TouchesFollowTheirPhasesAndTheFirstFingerIsThePrimaryPointer) {
  input.QueueTouch(3, TouchPhase::Began, {10, 10});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Now(), (PointerFrame{true, true, false}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // code written for the mouse sees the tap
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 10));

  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Now(), (PointerFrame{false, true, false}));

  input.QueueTouch(3, TouchPhase::Moved, {13, 11});
  input.QueueTouch(3, TouchPhase::Moved, {15, 12});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 2));
  EXPECT_EQ(Pointer::position(), Vector2(15, 12));

  // A second finger shows in the touch list only.
  input.QueueTouch(7, TouchPhase::Began, {100, 100});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_EQ(Now(), (PointerFrame{false, true, false}));
  EXPECT_EQ(Pointer::position(), Vector2(15, 12));

  // The primary finger lifts: pointer up; the resting finger does not take over.
  input.QueueTouch(3, TouchPhase::Ended, {16, 12});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Now(), (PointerFrame{false, false, true}));
  EXPECT_FALSE(Pointer::canceled());
  input.QueueTouch(7, TouchPhase::Moved, {120, 100});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Now(), (PointerFrame{false, false, false}));
  EXPECT_EQ(Pointer::position(), Vector2(16, 12));
  EXPECT_EQ(input.primaryFingerId(), -1);

  // A new finger becomes primary.
  input.QueueTouch(8, TouchPhase::Began, {50, 60});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{true, true, false}));
  EXPECT_EQ(input.primaryFingerId(), 8);
  EXPECT_EQ(Pointer::position(), Vector2(50, 60));

  // Mouse and finger together hold one pointer: one down edge, one up edge.
  input.QueueMouseButton(0, true, {50, 60});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, true, false}));
  input.QueueTouch(8, TouchPhase::Ended, {50, 60});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, true, false}));
  input.QueueMouseButton(0, false, {50, 60});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, false, true}));
}

TEST_F(InputTest, EachTouchPhaseShowsForAFrameEvenWhenEventsArriveTogether) {
  struct Case {
    const char* name;
    bool downFirst;  // the finger is already down before the batch
    std::vector<TouchPhase> batch;
    std::vector<std::vector<TouchPhase>> framePhases;  // touch list of finger 0, per frame
    std::vector<PointerFrame> pointer;
  };
  using P = TouchPhase;
  const Case cases[] = {
      {"begin and end together", false, {P::Began, P::Ended},
       {{P::Began}, {P::Ended}, {}},
       {{true, true, false}, {false, false, true}, {false, false, false}}},
      {"end and begin again (id reused)", true, {P::Ended, P::Began},
       {{P::Ended}, {P::Began}, {P::Stationary}},
       {{false, false, true}, {true, true, false}, {false, true, false}}},
      {"begin, move, end", false, {P::Began, P::Moved, P::Ended},
       {{P::Began}, {P::Ended}, {}},
       {{true, true, false}, {false, false, true}, {false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    InputSystem& in = InputSystem::Of(w);
    if (c.downFirst) {
      in.QueueTouch(0, P::Began, {1, 1});
      w.Step(1.0 / 60);
    }
    for (P phase : c.batch) in.QueueTouch(0, phase, {2, 2});
    for (size_t f = 0; f < c.framePhases.size(); ++f) {
      w.Step(1.0 / 60);
      std::vector<P> phases;
      for (const Touch& t : in.touches()) phases.push_back(t.phase);
      EXPECT_EQ(phases, c.framePhases[f]) << "frame " << f;
      EXPECT_EQ(Now(), c.pointer[f]) << "frame " << f;
    }
  }
}

TEST_F(InputTest, ScriptedPointerPlaysItsTimelineFrameByFrame) {
  script.Drag({0, 0}, {30, 0}, 3).Hold({5, 5}, 2);
  struct Expect {
    PointerFrame pointer;
    float x;
  };
  const Expect frames[] = {
      {{true, true, false}, 0},   {{false, true, false}, 10}, {{false, true, false}, 20},
      {{false, true, false}, 30}, {{false, false, true}, 30}, {{true, true, false}, 5},
      {{false, true, false}, 5},  {{false, false, true}, 5},
  };
  EXPECT_EQ(script.pendingFrames(), 8);
  for (const Expect& e : frames) {
    Step();
    EXPECT_EQ(Now(), e.pointer) << "frame " << Time::frameCount();
    EXPECT_FLOAT_EQ(Pointer::position().x, e.x) << "frame " << Time::frameCount();
  }
  EXPECT_TRUE(script.idle());

  // As a finger: the same pointer through the touch path.
  script.SetTouchMode(true, 4);
  script.Tap({7, 8});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_TRUE(Pointer::down());
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Pointer::up());

  // Clear drops what has not played.
  script.Wait(5);
  script.Clear();
  EXPECT_TRUE(script.idle());
}

TEST_F(InputTest, ScriptedFingersPlayTheirTimelinesSideBySide) {
  // A pinch: two fingers touch down in the same frame and move apart together; the first
  // one drives the primary pointer, the second shows only in the touch list.
  ScriptedPointer& thumb = ScriptedPointer::Finger(world, 0);
  ScriptedPointer& index = ScriptedPointer::Finger(world, 1);
  EXPECT_EQ(&ScriptedPointer::Finger(world, 1), &index);
  EXPECT_NE(&ScriptedPointer::Of(world), &thumb);
  thumb.Drag({100, 0}, {80, 0}, 2);
  index.Wait(1).Drag({200, 0}, {220, 0}, 1);
  struct Expect {
    std::vector<float> x;  // touch positions in the list's order
    std::vector<TouchPhase> phases;
    int primary;
  };
  using P = TouchPhase;
  const Expect frames[] = {
      {{100}, {P::Began}, 0},
      {{90, 200}, {P::Moved, P::Began}, 0},
      {{80, 220}, {P::Moved, P::Moved}, 0},
      {{80, 220}, {P::Ended, P::Ended}, -1},
  };
  for (const Expect& e : frames) {
    Step();
    std::vector<float> x;
    std::vector<P> phases;
    for (const Touch& t : input.touches()) {
      x.push_back(t.position.x);
      phases.push_back(t.phase);
    }
    EXPECT_EQ(x, e.x) << "frame " << Time::frameCount();
    EXPECT_EQ(phases, e.phases) << "frame " << Time::frameCount();
    EXPECT_EQ(input.primaryFingerId(), e.primary) << "frame " << Time::frameCount();
  }
  EXPECT_TRUE(thumb.idle() && index.idle());

  // A scripted finger keeps its finger.
  index.SetTouchMode(false);
  index.Tap({5, 5});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, CancelAllReleasesEverythingAsCancellations) {
  script.Press({10, 10});
  input.QueueTouch(1, TouchPhase::Began, {20, 20});
  input.QueueMouseButton(1, true, {10, 10});
  Step(2);
  input.QueueCancelAll();
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, false, true}));
  EXPECT_TRUE(Pointer::canceled());
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  ASSERT_EQ(input.pointerEdges().size(), 1u);
  EXPECT_EQ(input.pointerEdges()[0].kind, PointerEdge::Cancel);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Pointer::canceled());

  // A cancelled primary finger releases the pointer as a cancellation too.
  input.QueueTouch(2, TouchPhase::Began, {1, 1});
  Step();
  input.QueueTouch(2, TouchPhase::Canceled, {1, 1});
  Step();
  EXPECT_EQ(Now(), (PointerFrame{false, false, true}));
  EXPECT_TRUE(Pointer::canceled());
}

TEST_F(InputTest, BadEventsAndQueriesAreReportedAndChangeNothing) {
  std::vector<std::string> lines;
  int sink = Log::AddSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  Log::SetStderr(false);

  input.QueueMouseButton(8, true, {1, 1});
  input.QueueMouseButton(-1, true, {1, 1});
  input.QueueTouch(-5, TouchPhase::Began, {1, 1});
  input.QueueTouch(9, TouchPhase::Moved, {1, 1});   // never began
  input.QueueTouch(9, TouchPhase::Ended, {1, 1});
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Now(), (PointerFrame{false, false, false}));
  EXPECT_FALSE(Input::GetMouseButton(-1));
  EXPECT_FALSE(Input::GetMouseButtonDown(Input::kMouseButtons));
  Touch none = Input::GetTouch(0);
  EXPECT_EQ(none.fingerId, -1);
  EXPECT_EQ(none.phase, TouchPhase::Canceled);

  // A flood of events is cut off with one warning instead of growing without bound.
  for (size_t i = 0; i < InputSystem::kMaxQueuedEvents + 100; ++i) input.QueueMouseMove({1, 1});
  input.QueueMouseMove({2, 2});
  Step();
  EXPECT_EQ(Pointer::position(), Vector2(1, 1));

  Log::SetStderr(true);
  Log::RemoveSink(sink);
  auto count = [&](const std::string& text) {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("mouse button 8 ignored"), 1);
  EXPECT_EQ(count("mouse button -1 ignored"), 1);
  EXPECT_EQ(count("finger id -5 ignored"), 1);
  EXPECT_EQ(count("Input::GetTouch(0): only 0 touches"), 1);
  EXPECT_EQ(count("dropping the rest"), 1);
}

TEST(InputWithoutSystem, ReadsAsNothingPressed) {
  World world;  // current, but nobody added an InputSystem
  world.Step(1.0 / 60);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Pointer::held());
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));
  EXPECT_EQ(InputSystem::Current(), nullptr);
}

}  // namespace
