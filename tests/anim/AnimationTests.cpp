// The clip player: default clip, clips by name, stop, wrap modes, automatic play on
// enable, and events once per pass.
#include "anim/AnimTestWorld.h"

namespace animtest {
namespace {

// Steps an Animation component in 0.1 s frames and checks its pose, whether it is playing, and its
// events. The two clips move evenly so that the pose tells the time: each frame adds 0.2 to pop's
// scale and 1 to spin's x. Pop ends after 0.5 s, while spin loops each second. Tests that set the
// wrap mode or the clip list switch automatic play off first and start the clip themselves.
class AnimationTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // The events sit exactly at the start and the end, so a full pass has to include both edges.
    pop = Clip("ui/Pop", R"({ "length": 0.5, "curves": [
      { "property": "localScale", "keys": [ [0, 0], [0.5, 1] ] } ],
      "events": [ { "time": 0, "function": "PopStart" }, { "time": 0.5, "function": "PopEnd" } ] })");
    spin = Clip("ui/Spin", R"({ "length": 1, "loop": true, "curves": [
      { "property": "localPosition", "keys": [ [0, 0, 0, 0], [1, 10, 0, 0] ] } ],
      "events": [ { "time": 0.5, "function": "Half" } ] })");
  }
  float Scale(Animation* a) const { return a->transform().localScale().x; }
  float X(Animation* a) const { return a->transform().localPosition().x; }

  std::shared_ptr<const AnimationClip> pop, spin;
};

TEST_F(AnimationTest, PlayStartsTheDefaultClipFromItsStart) {
  Animation* a = MakeAnimation("Badge", pop, false);
  // Makes spin available by name; pop is just the default clip.
  a->clips = {spin};
  Frames(2);
  EXPECT_FALSE(a->isPlaying()) << "playAutomatically off";
  EXPECT_TRUE(a->Play());
  Frames(3);
  // 0.3 s of a 0.5 s clip gives 0.6.
  EXPECT_NEAR(Scale(a), 0.6f, 1e-4);

  EXPECT_TRUE(a->Play("Spin"));  // the last part of the asset name will do
  Frames(2);
  EXPECT_EQ(a->playingClip(), spin.get());
  EXPECT_NEAR(X(a), 2, 1e-4);

  EXPECT_TRUE(a->Play());  // back to the default clip, from its start
  EXPECT_EQ(a->playingClip(), pop.get());
  Frames(1);
  EXPECT_NEAR(Scale(a), 0.2f, 1e-4);

  EXPECT_FALSE(a->Play("Nope"));
  EXPECT_EQ(a->playingClip(), pop.get());
  EXPECT_TRUE(logs.Contains("no clip \"Nope\""));

  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  Frames(2);
  EXPECT_NEAR(Scale(a), 0.2f, 1e-4) << "the last pose stays";

  // Play without a name does not fall back to the clips list, which still holds spin.
  a->clip = nullptr;
  EXPECT_FALSE(a->Play());
}

TEST_F(AnimationTest, WrapModesDecideTheEnd) {
  struct Case {
    const char* clip;
    AnimationWrapMode mode;
    bool playingAfter;
    float valueAfter;  // scale for Pop, x for Spin, at 1.3 s
  };
  // At 1.3 s a looping spin is 0.3 s into its second pass, so x is 3. Once and ClampForever both
  // hold x at 10, but only ClampForever still counts as playing.
  const Case cases[] = {
      {"ui/Pop", AnimationWrapMode::Default, false, 1},       // the clip does not loop: once
      {"ui/Spin", AnimationWrapMode::Default, true, 3},       // the clip loops
      {"ui/Spin", AnimationWrapMode::Once, false, 10},
      {"ui/Pop", AnimationWrapMode::Loop, true, 0.6f},        // 1.3 s wraps to 0.3 of 0.5
      {"ui/Spin", AnimationWrapMode::ClampForever, true, 10},
  };
  for (const Case& c : cases) {
    // One side is a std::string so that the texts are compared and not the pointers.
    Animation* a = MakeAnimation(c.clip, c.clip == std::string("ui/Pop") ? pop : spin, false);
    a->wrapMode = c.mode;
    a->Play();
    Frames(13);
    EXPECT_EQ(a->isPlaying(), c.playingAfter) << c.clip << " mode " << int(c.mode);
    float v = c.clip == std::string("ui/Pop") ? Scale(a) : X(a);
    EXPECT_NEAR(v, c.valueAfter, 1e-3) << c.clip << " mode " << int(c.mode);
    Destroy(&a->gameObject());
    Frames(1);
  }
}

TEST_F(AnimationTest, PlaysAutomaticallyEachTimeItIsEnabled) {
  Animation* a = MakeAnimation("Toast", pop);
  EXPECT_TRUE(a->isPlaying());
  Frames(10);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Toast:PopStart", "Toast:PopEnd"}));
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_TRUE(a->isPlaying());
  Frames(1);
  EXPECT_NEAR(Scale(a), 0.2f, 1e-4) << "from the start again";
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Toast:PopStart"}));
}

TEST_F(AnimationTest, LoopingEventsFireOncePerLoop) {
  Animation* a = MakeAnimation("Wheel", spin);
  std::vector<int> framesWithEvents;
  for (int frame = 1; frame <= 30; ++frame) {
    Frames(1);
    if (!TakeEvents().empty()) framesWithEvents.push_back(frame);
  }
  // Frames 5, 15 and 25 are 0.5, 1.5 and 2.5 s.
  EXPECT_EQ(framesWithEvents, (std::vector<int>{5, 15, 25}));
  EXPECT_TRUE(a->isPlaying());
}

}  // namespace
}  // namespace animtest
