// Swipe and pinch queries on scripted touches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GameTestWorld.h"
#include "engine/input/ScriptedPointer.h"
#include "player/Swipe.h"
#include "player/Zoom.h"

namespace {

using namespace game;
using engine::ScriptedPointer;
using engine::Vector2;

// Swipe and Zoom are queried through static functions, but live as components in the world, so
// stepping frames is what updates them.
class GestureTest : public game_testing::GameTest {
 protected:
  // The static state outlives the world of the previous test, so it is cleared before the new
  // components are added.
  void SetUp() override {
    GameTest::SetUp();
    Swipe::ResetStatics();
    Zoom::ResetStatics();
    engine::GameObject* o = world().CreateObject("Gestures");
    o->AddComponent<Swipe>();
    o->AddComponent<Zoom>();
  }
  ScriptedPointer& Finger(int id) { return ScriptedPointer::Finger(world(), id); }
};

// What the queries should return after one particular frame.
struct SwipeFrame {
  SwipePhase phase;
  int points;
};

TEST_F(GestureTest, SwipePhasesFollowTheFinger) {
  using P = SwipePhase;
  struct Case {
    const char* name;
    std::function<void(engine::World&)> script;
    std::vector<SwipeFrame> frames;
  };
  // A press, a move and a release each add a point, so a two-step drag ends with 4. A resting
  // finger adds none and repeats its last phase, even Began.
  const Case cases[] = {
      {"tap", [](engine::World& w) { ScriptedPointer::Finger(w, 0).Tap({10, 10}); },
       {{P::Began, 1}, {P::Ended, 2}, {P::Nothing, 0}}},
      {"drag", [](engine::World& w) { ScriptedPointer::Finger(w, 0).Drag({0, 0}, {30, 40}, 2); },
       {{P::Began, 1}, {P::Moved, 2}, {P::Moved, 3}, {P::Ended, 4}, {P::Nothing, 0}}},
      {"a resting finger keeps its phase",
       [](engine::World& w) { ScriptedPointer::Finger(w, 0).Press({0, 0}).Wait(2).MoveTo({5, 0}).Wait(1).Release({5, 0}); },
       {{P::Began, 1}, {P::Began, 1}, {P::Began, 1}, {P::Moved, 2}, {P::Moved, 2}, {P::Ended, 3}}},
      {"a second finger clears the swipe",
       [](engine::World& w) {
         ScriptedPointer::Finger(w, 0).Drag({0, 0}, {40, 0}, 4);
         // Touches from the third frame on, and the swipe is empty while both fingers are down.
         // When the first finger lifts alone, its end is reported with a single point because the
         // earlier ones are gone.
         ScriptedPointer::Finger(w, 1).Wait(2).Hold({300, 300}, 2);
       },
       {{P::Began, 1}, {P::Moved, 2}, {P::Nothing, 0}, {P::Nothing, 0}, {P::Nothing, 0}, {P::Ended, 1}}},
  };
  for (const Case& c : cases) {
    // Keeps the points of one case from leaking into the next.
    Swipe::ResetStatics();
    c.script(world());
    for (size_t f = 0; f < c.frames.size(); ++f) {
      Frames(1);
      EXPECT_EQ(Swipe::SwipePhase(), c.frames[f].phase) << c.name << ", frame " << f;
      EXPECT_EQ(static_cast<int>(Swipe::Points().size()), c.frames[f].points) << c.name << ", frame " << f;
    }
    Frames(3);  // let every finger lift
  }
}

TEST_F(GestureTest, SwipeGeometryAtItsEnd) {
  struct Case {
    Vector2 move;
    float distance;
    bool vertical, horizontal;
  };
  // Vertical needs |y| strictly greater than |x|, so the tie (40, -40) and the zero move both
  // count as horizontal. The third length is the root of 1600 + 100.
  for (Case c : {Case{{30, 40}, 50, true, false}, Case{{40, -40}, 40 * std::sqrt(2.0f), false, true},
                 Case{{-40, 10}, std::sqrt(1700.0f), false, true}, Case{{0, 0}, 0, false, true}}) {
    const Vector2 from{500, 500};
    Finger(0).Drag(from, from + c.move, 2);
    // Press, two moves and release take one frame each, so this stops exactly on the Ended frame,
    // the last one on which the geometry can be read.
    Frames(4);
    ASSERT_EQ(Swipe::SwipePhase(), SwipePhase::Ended) << c.move.x << "," << c.move.y;
    EXPECT_NEAR(Swipe::Distance(), c.distance, 1e-3f) << c.move.x << "," << c.move.y;
    EXPECT_EQ(Swipe::Vector(), c.move);
    EXPECT_EQ(Swipe::IsVertical(), c.vertical) << c.move.x << "," << c.move.y;
    EXPECT_EQ(Swipe::IsHorizontal(), c.horizontal) << c.move.x << "," << c.move.y;
    // The finger lifts where its last move ended.
    EXPECT_EQ(Swipe::VectorLastFrame(), Vector2::zero());
    // Matches the two move steps, not all four frames of the gesture.
    EXPECT_NEAR(Swipe::Time(), 2 * kFrame, 1e-5);
    Frames(1);
    EXPECT_EQ(Swipe::Distance(), 0);
    // With no swipe left neither direction holds, unlike the zero-length swipe on its Ended frame,
    // which is horizontal.
    EXPECT_FALSE(Swipe::IsVertical() || Swipe::IsHorizontal());
  }

  Finger(0).Drag({0, 0}, {0, 60}, 3);
  // Covers the press and two of the three 20-unit steps. The finger is still down, and the
  // last-frame queries return one step rather than the 40 covered so far.
  Frames(3);
  EXPECT_EQ(Swipe::SwipePhase(), SwipePhase::Moved);
  EXPECT_EQ(Swipe::VectorLastFrame(), Vector2(0, 20));
  EXPECT_FLOAT_EQ(Swipe::DistanceLastFrame(), 20);
}

TEST_F(GestureTest, AMouseDragIsASwipeWhenNoFingerTouches) {
  ScriptedPointer::Of(world()).Drag({0, 0}, {0, 90}, 3);
  std::vector<SwipePhase> phases;
  for (int f = 0; f < 6; ++f) {
    Frames(1);
    phases.push_back(Swipe::SwipePhase());
    // The release frame: press at 0, moves at 1 to 3. One frame later the swipe is cleared and its
    // vector could not be read.
    if (f == 4) {
      EXPECT_EQ(Swipe::Vector(), Vector2(0, 90));
    }
  }
  using P = SwipePhase;
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Ended, P::Nothing}));
}

TEST_F(GestureTest, PinchMeasuresTheChangeOfTheFingerGap) {
  struct Case {
    float fromGap, toGap;
  };
  for (Case c : {Case{100, 130}, Case{100, 70}, Case{50, 50}}) {
    Finger(0).Press({400, 500}).Wait(2).Release({400, 500});
    // Finger 0 stays put while this one moves along x, so the gap changes by exactly toGap -
    // fromGap: 100 to 130 gives 30, 100 to 70 gives -30.
    Finger(1).Press({400 + c.fromGap, 500}).MoveTo({400 + c.toGap, 500}).Wait(1).Release({400 + c.toGap, 500});
    Frames(1);
    // There is no earlier gap to compare with yet, so the result is 0 whatever the distance
    // between the fingers.
    EXPECT_EQ(Zoom::Distance(), 0) << "first two-finger frame, gap " << c.fromGap;
    Frames(1);
    EXPECT_FLOAT_EQ(Zoom::Distance(), c.toGap - c.fromGap) << c.fromGap << " -> " << c.toGap;
    Frames(1);
    EXPECT_EQ(Zoom::Distance(), 0) << "resting fingers, gap " << c.toGap;
    // Lets both fingers lift, so that the next case starts again with a first two-finger frame.
    Frames(3);
  }

  // One finger is no pinch; the wheel zooms a desktop run.
  Finger(0).Drag({0, 0}, {100, 0}, 2);
  // Checked in the middle of the drag, while the single finger is still moving.
  Frames(3);
  EXPECT_EQ(Zoom::Distance(), 0);
  Frames(2);
  engine::InputSystem::Of(world()).QueueMouseWheel({0, 1});
  Frames(1);
  // One wheel step is scaled by the frame time: 10000 / 60, about 166.67. It counts for one frame,
  // and the next reads 0.
  EXPECT_FLOAT_EQ(Zoom::Distance(), static_cast<float>(kFrame) * 10000);
  Frames(1);
  EXPECT_EQ(Zoom::Distance(), 0);
}

}  // namespace
