// Clip sampling: linear keys, slerped rotations, wrap and clamp at the ends, step curves,
// and what the players write into the objects (transforms, UI image colours).
#include "anim/AnimTestWorld.h"

#include "engine/ui/Image.h"

namespace animtest {
namespace {

// Not valid JSON until Slide() fills in the %s. The tests address curves by their position in this
// list: 0 is position, 1 rotation, 2 scale, 3 active, so reordering them breaks the indices used
// below.
constexpr const char* kSlide = R"({ "length": 1, "loop": %s,
  "curves": [
    { "property": "localPosition", "keys": [ [0, 0, 0, 0], [1, 10, 0, -4] ] },
    { "property": "localRotation", "keys": [ [0, 0, 0, 0], [1, 0, 90, 0] ] },
    { "property": "RectTransform.scale", "keys": [ [0, 1], [0.5, 3], [1, 1] ] },
    { "property": "active", "keys": [ [0, true], [0.5, false] ] } ] })";

std::string Slide(bool loop) {
  std::string s = kSlide;
  // The 2 is the length of the placeholder. Only the first %s is replaced, so the text must hold
  // exactly one.
  s.replace(s.find("%s"), 2, loop ? "true" : "false");
  return s;
}

class ClipTest : public AnimTest {};

TEST_F(ClipTest, SamplesLinearlyAndWrapsOrClampsAtTheEnd) {
  auto once = Clip("slide", Slide(false));
  auto loop = Clip("slideLoop", Slide(true));
  ASSERT_TRUE(once && loop);
  // t is the unwrapped play time; x, scale and active are the values expected once the clip has
  // mapped it into its own length.
  struct Case {
    bool loop;
    double t;
    float x, scale;
    bool active;
  };
  // For example, the looping clip at 2.75 wraps to 0.75: x is 7.5, scale is halfway back from 3 to
  // 1, so 2, and active has been off since 0.5. At a whole multiple of the length the two modes
  // differ: looping at 3.0 gives the first key, while the clamped clip at 1.0 gives the last.
  const Case cases[] = {
      {false, 0.0, 0, 1, true},   {false, 0.25, 2.5f, 2, true}, {false, 0.5, 5, 3, false},
      {false, 0.75, 7.5f, 2, false}, {false, 1.0, 10, 1, false}, {false, 1.5, 10, 1, false},  // held at the end
      {false, -1, 0, 1, true},                                   // before the start: the first key
      {true, 1.25, 2.5f, 2, true},  {true, 2.75, 7.5f, 2, false}, {true, 3.0, 0, 1, true},  // wrapped
  };
  for (const Case& c : cases) {
    const AnimationClip& clip = c.loop ? *loop : *once;
    // Wrapping or clamping happens here, before the curves are sampled, and one local time serves
    // all the curves.
    float local = clip.LocalTime(c.t);
    Vector4 p = clip.curves[0].Sample(local);
    EXPECT_NEAR(p.x, c.x, 1e-4) << "loop " << c.loop << " t " << c.t;
    // The z key ends at -4 where x ends at 10, so z is -0.4 times x at every sample.
    EXPECT_NEAR(p.z, c.x * -0.4f, 1e-4) << "loop " << c.loop << " t " << c.t;
    Vector4 s = clip.curves[2].Sample(local);
    EXPECT_NEAR(s.x, c.scale, 1e-4) << "t " << c.t;
    EXPECT_FLOAT_EQ(s.y, s.x) << "a single scale value is uniform";
    // The case at 0.25 shows that this curve steps: a straight blend from 1 to 0 over half a
    // second would give 0.5 there, which is not above the threshold, yet true is expected.
    EXPECT_EQ(clip.curves[3].Sample(local).x > 0.5f, c.active) << "loop " << c.loop << " t " << c.t;
  }
}

TEST_F(ClipTest, RotationsSlerpBetweenTheKeysQuaternions) {
  // 0 -> 170 degrees about y: interpolating the euler angles would pass through the same
  // values, so also check a key pair whose eulers differ on several axes.
  auto clip = Clip("turn", R"({ "length": 1, "curves": [
    { "property": "localRotation", "keys": [ [0, 0, 0, 0], [1, 0, 170, 0] ] },
    { "path": "x", "property": "localRotation", "keys": [ [0, 90, 0, 0], [1, 0, 90, 0] ] } ] })");
  ASSERT_TRUE(clip);
  Quaternion half = clip->curves[0].SampleRotation(0.5f);
  EXPECT_NEAR(Quaternion::Angle(half, Quaternion::Euler(0, 85, 0)), 0, 1e-2);

  // These two rotations are 120 degrees apart, and blending their eulers would pass through (45,
  // 45, 0) halfway, which is not on the arc between them. At t 0.25 the angle from a must be 30
  // degrees, at 0.5 it must be 60.
  Quaternion a = Quaternion::Euler(90, 0, 0), b = Quaternion::Euler(0, 90, 0);
  for (float t : {0.25f, 0.5f, 0.8f}) {
    Quaternion q = clip->curves[1].SampleRotation(t);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Slerp(a, b, t)), 0, 1e-2) << t;
    // Slerp moves at constant angular speed along the arc.
    EXPECT_NEAR(Quaternion::Angle(a, q), t * Quaternion::Angle(a, b), 1e-2) << t;
  }
}

TEST_F(ClipTest, AnimationWritesTransformsOfTheObjectAndItsChildren) {
  auto clip = Clip("arm", R"({ "length": 1, "curves": [
    { "path": "", "property": "localScale", "keys": [ [0, 1, 1, 1], [1, 3, 1, 1] ] },
    { "path": "Model/Arm", "property": "localPosition", "keys": [ [0, 0, 0, 0], [1, 0, 2, 0] ] },
    { "path": "Model/Arm", "property": "localRotation", "keys": [ [0, 0, 0, 0], [1, 0, 0, 90] ] } ] })");
  // Curve paths are relative to the object holding the player: the empty path is Body itself, and
  // "Model/Arm" goes down through the child names.
  GameObject* o = world.CreateObject("Body");
  GameObject* model = world.CreateObject("Model", &o->transform());
  GameObject* arm = world.CreateObject("Arm", &model->transform());
  auto* anim = o->AddComponent<Animation>();
  anim->clip = clip;
  anim->Play();
  // Five frames take the one-second clip to its middle, so each expected value is halfway between
  // its two keys.
  Frames(5);
  EXPECT_NEAR(o->transform().localScale().x, 2, 1e-4);
  EXPECT_NEAR(arm->transform().localPosition().y, 1, 1e-4);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 1e-2);
  EXPECT_EQ(model->transform().localPosition(), Vector3(0, 0, 0)) << "only the named object moves";
}

TEST_F(ClipTest, UiEffectAnimatesImageColourAndRectScale) {
  auto clip = Clip("ui/Flash", R"({ "length": 1, "curves": [
    { "path": "Icon", "property": "Image.color", "keys": [ [0, 1, 1, 1, 1], [1, 1, 0, 0, 0] ] },
    { "path": "Icon", "property": "RectTransform.scale", "keys": [ [0, 0.5], [1, 1.5] ] },
    { "path": "Label", "property": "Image.color", "keys": [ [0, 0, 0, 1] ] } ] })");
  GameObject* badge = world.CreateObject("Badge");
  // Kept inactive while it is put together, so that the clip is already set when enabling the
  // object starts it.
  badge->SetActive(false);
  GameObject* icon = world.CreateObject("Icon", &badge->transform());
  auto* image = icon->AddComponent<Image>();
  world.CreateObject("Label", &badge->transform());  // no Image: that curve is left out, once
  badge->AddComponent<Animation>()->clip = clip;
  badge->SetActive(true);  // playAutomatically starts it when enabled
  Frames(5);
  EXPECT_NEAR(image->color.r, 1, 1e-4);
  EXPECT_NEAR(image->color.g, 0.5f, 1e-4);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
  EXPECT_NEAR(icon->transform().localScale().x, 1, 1e-4);
  EXPECT_NEAR(icon->transform().localScale().y, 1, 1e-4);
  // This takes the time to 1.5 s, past the end of a clip that does not loop.
  Frames(10);
  EXPECT_NEAR(image->color.a, 0, 1e-4) << "held at the end";
  // Fifteen frames have run by now, so a count of one shows that the missing Image is not reported
  // again each frame.
  int warnings = 0;
  for (const auto& l : logs.lines) warnings += l.find("no Image on \"Label\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(ClipTest, AlphaCurveFadesAnImageAndKeepsTheColourItWasTinted) {
  auto clip = Clip("ui/Fade", R"({ "length": 1, "curves": [
    { "property": "Image.alpha", "keys": [ [0, 1], [1, 0] ] } ] })");
  GameObject* splat = world.CreateObject("Splat");
  splat->SetActive(false);
  auto* image = splat->AddComponent<Image>();
  splat->AddComponent<Animation>()->clip = clip;
  splat->SetActive(true);
  image->color = Color{0.9f, 0.2f, 0.5f, 1};  // tinted after it was started, as a game does
  Frames(3);
  // After 0.3 s alpha has gone from 1 to 0.7.
  EXPECT_NEAR(image->color.a, 0.7f, 1e-4);
  // The tint was set after the clip started, so these channels survive only if the curve leaves
  // them alone; writing back a colour remembered from the start would undo the tint.
  EXPECT_NEAR(image->color.r, 0.9f, 1e-6);
  EXPECT_NEAR(image->color.g, 0.2f, 1e-6);
  EXPECT_NEAR(image->color.b, 0.5f, 1e-6);
}

TEST_F(ClipTest, DestroyedTargetsAreSkipped) {
  auto clip = Clip("wave", R"({ "length": 1, "loop": true, "curves": [
    { "path": "Arm", "property": "localPosition", "keys": [ [0, 0, 0, 0], [1, 1, 0, 0] ] },
    { "path": "Arm/Hand", "property": "Image.color", "keys": [ [0, 1, 1, 1], [1, 0, 0, 0] ] },
    { "path": "Leg", "property": "active", "keys": [ [0, true], [0.5, false] ] },
    { "property": "localPosition", "keys": [ [0, 0, 0, 0], [1, 0, 5, 0] ] } ] })");
  auto controller = Controller("wave", R"({ "layers": [ { "states": [ { "name": "Wave", "clip": "wave" } ] } ] })");
  // The same clip runs through both kinds of player, since each has to cope with targets that
  // vanish.
  for (bool useAnimator : {false, true}) {
    GameObject* o = world.CreateObject(useAnimator ? "A" : "B");
    GameObject* arm = world.CreateObject("Arm", &o->transform());
    world.CreateObject("Hand", &arm->transform())->AddComponent<Image>();
    GameObject* leg = world.CreateObject("Leg", &o->transform());
    if (useAnimator) {
      o->AddComponent<Animator>()->controller = controller;
    } else {
      auto* anim = o->AddComponent<Animation>();
      anim->clip = clip;
      anim->Play();
    }
    // Runs before the destruction, so the targets are lost in the middle of playing and not before
    // the start.
    Frames(2);
    Destroy(arm);  // the hand and its image go with it
    Destroy(leg);
    Frames(3);
    // Five frames reach 0.5 s, half of the way to 5. The root's curve is last in the clip, so a
    // player that gave up at the first dead target would leave y at the 1 it had after two frames.
    EXPECT_NEAR(o->transform().localPosition().y, 2.5f, 1e-3) << "the live curve goes on";
  }
}

}  // namespace
}  // namespace animtest
