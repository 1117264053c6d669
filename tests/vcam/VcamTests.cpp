// Virtual cameras: follow offset and damping, look-at, noise, priorities and the brain
// that drives the real camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/RegisterVcam.h"
#include "packages/vcam/VirtualCamera.h"
#include "packages/vcam/VirtualCameraNoise.h"

namespace {

using namespace engine;
using namespace packages;

// Each axis is checked on its own and the checks do not stop the test, so one failure can report
// several axes. The bound is inclusive: a tol of 0 demands equal components.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

/// A player to follow, a virtual camera rig and the real camera with its brain. The brain
/// is created first, so its LateUpdate runs before the rig's own.
struct Rig {
  // The pointers below refer to objects created in this world, so they are of use only while it
  // lives, and a test that destroys one of the objects must not touch its pointer afterwards.
  World world;
  Transform* camera;
  CameraBrain* brain;
  Transform* target;
  VirtualCamera* vcam;

  // The default damping is zero on every axis, which makes the follow rigid, so tests that do not
  // pass one can check the pose after a single step.
  explicit Rig(BindingMode mode = BindingMode::WorldSpace, Vector3 damping = {}) {
    GameObject* cam = world.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    brain = cam->AddComponent<CameraBrain>();
    camera = &cam->transform();
    target = &world.CreateObject("Player")->transform();
    vcam = world.CreateObject("Follow Cam")->AddComponent<VirtualCamera>();
    vcam->SetFollow(target);
    vcam->followOffset = {0, 3, -6};
    vcam->bindingMode = mode;
    vcam->damping = damping;
  }
  // Rounding instead of truncating keeps a frame from being lost when the product lands just under
  // a whole number. 0.2 s gives 6 steps at 30 fps and 12 at 60.
  void Run(double seconds, int fps) {
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) world.Step(1.0 / fps);
  }
};

TEST(VirtualCameraTest, RigidFollowKeepsTheOffsetExactly) {
  struct Case {
    const char* what;
    BindingMode mode;
    Quaternion targetRotation;
    Vector3 expectedOffset;  // followOffset (0, 3, -6) in the binding frame
  };
  // A heading of 90 degrees turns +z into +x, so the offset's -6 along z becomes -6 along x. In
  // the last case only the 180 degree heading counts: z flips from -6 to 6 and the height stays 3.
  const Case cases[] = {
      {"world space ignores the target's turn", BindingMode::WorldSpace, Quaternion::Euler(0, 90, 0), {0, 3, -6}},
      {"locked: offset turns with the heading", BindingMode::LockToTargetWithWorldUp, Quaternion::Euler(0, 90, 0),
       {-6, 3, 0}},
      {"locked: pitch and roll are ignored", BindingMode::LockToTargetWithWorldUp, Quaternion::Euler(40, 180, 25),
       {0, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(c.mode);
    rig.target->SetRotation(c.targetRotation);
    // The repeated point covers a target at rest and the long jump after it shows that nothing
    // lags, since each point gets just one step.
    const Vector3 path[] = {{0, 0, 0}, {5, 1, -2}, {5, 1, -2}, {-30, 0, 100}, {0.25f, 0, 0.5f}};
    for (Vector3 p : path) {
      rig.target->SetPosition(p);
      rig.world.Step(1.0 / 60.0);
      ExpectNear(rig.vcam->transform().position(), p + c.expectedOffset, 1e-4f);
      // The brain shows this frame's pose although its LateUpdate ran first.
      ExpectNear(rig.camera->position(), p + c.expectedOffset, 1e-4f);
      EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.vcam);
    }
  }
}

// Without a look-at target the rotation set by hand must survive following, even though the
// camera's position is being driven.
TEST(VirtualCameraTest, LooksAtItsLookAtTargetOrKeepsItsRotation) {
  Rig rig;
  rig.vcam->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  rig.target->SetPosition({2, 0, 4});
  rig.world.Step(1.0 / 60.0);
  EXPECT_LT(Quaternion::Angle(rig.camera->rotation(), Quaternion::Euler(0, 30, 0)), 1e-3f);

  Transform* focus = &rig.world.CreateObject("Focus")->transform();
  focus->SetPosition({10, 1, 20});
  rig.vcam->SetLookAt(focus);
  rig.world.Step(1.0 / 60.0);
  // The target at (2, 0, 4) puts the camera at (2, 3, -2), so the view has to run along (8, -2,
  // 22), normalized.
  ExpectNear(rig.camera->forward(), (focus->position() - rig.camera->position()).normalized(), 1e-4f);
  EXPECT_NEAR(rig.camera->right().y, 0.0f, 1e-5f);  // no roll
}

TEST(VirtualCameraTest, DampedFollowConvergesIndependentlyOfFrameRate) {
  const Vector3 damping{0, 0.5f, 2};
  const Vector3 start{0, 3, -6};
  const Vector3 end = Vector3{10, -4, 6} + Vector3{0, 3, -6};
  // Builds a fresh rig per call, so runs share no state. The target moves only after the first
  // step, because a jump made before it would be taken up by the rigid placement and leave no gap
  // to damp.
  auto runAt = [&](int fps, double seconds) {
    Rig rig(BindingMode::WorldSpace, damping);
    rig.world.Step(1.0 / fps);  // first update is rigid: placed on the offset
    ExpectNear(rig.camera->position(), start, 1e-5f);
    rig.target->SetPosition({10, -4, 6});
    rig.Run(seconds, fps);
    return rig.camera->position();
  };
  // After one damping time of an axis, 99% of that axis's gap is closed.
  const Vector3 at05 = runAt(60, 0.5);
  EXPECT_NEAR(at05.x, end.x, 1e-5f);                         // damping 0: rigid
  // The gap on y runs from 3 to -1, so 1% of 4 remains and the camera stands near -0.96.
  EXPECT_NEAR(at05.y, end.y + (start.y - end.y) * 0.01f, 1e-3f);
  // Half a second is a quarter of this axis's damping time: 0.01^0.25 is about 0.316, which leaves
  // about -1.9 of the -6 gap.
  const float zLeft = (start.z - end.z) * std::pow(0.01f, 0.5f / 2.0f);
  EXPECT_NEAR(at05.z, end.z + zLeft, 1e-3f);

  struct Case {
    double seconds;
  };
  // The share of the gap left is 0.01^(time / damping), which depends on elapsed time and not on
  // the number of steps, so doubling the frame rate must give the same position within tolerance.
  for (Case c : {Case{0.2}, Case{1.0}, Case{3.0}}) {
    SCOPED_TRACE(c.seconds);
    ExpectNear(runAt(30, c.seconds), runAt(60, c.seconds), 1e-3f);
    ExpectNear(runAt(60, c.seconds), runAt(120, c.seconds), 1e-3f);
  }
  // 20 s is ten damping times of the slowest axis, so what is left of the gap is far below the
  // tolerance.
  ExpectNear(runAt(60, 20.0), end, 1e-3f);
}

TEST(VirtualCameraTest, DestroyedFollowTargetLeavesTheCameraInPlace) {
  Rig rig(BindingMode::LockToTargetWithWorldUp, {0.3f, 0.3f, 0.3f});
  rig.vcam->SetLookAt(rig.target);
  rig.target->SetPosition({4, 0, 4});
  rig.Run(0.5, 60);
  // The first step already placed the camera on its offset and the target has not moved since, so
  // no damped motion is pending. Any later change would come from losing the target.
  const Vector3 position = rig.camera->position();
  const Quaternion rotation = rig.camera->rotation();

  Destroy(rig.target->gameObject());
  rig.Run(0.5, 60);
  EXPECT_EQ(rig.vcam->follow(), nullptr);
  EXPECT_EQ(rig.vcam->lookAt(), nullptr);
  ExpectNear(rig.camera->position(), position, 1e-6f);
  EXPECT_LT(Quaternion::Angle(rig.camera->rotation(), rotation), 1e-3f);

  // A new target is picked up from where the camera stands.
  Transform* next = &rig.world.CreateObject("Respawned")->transform();
  next->SetPosition({-4, 0, 0});
  rig.vcam->SetFollow(next);
  // 3 s is ten times the 0.3 s damping, enough to close the gap to the new target's offset
  // position.
  rig.Run(3.0, 60);
  ExpectNear(rig.camera->position(), Vector3{-4, 3, -6}, 1e-3f);
}

TEST(VirtualCameraTest, HighestPriorityWins) {
  Rig rig;
  // These cameras get no follow target and stay where they are put. Heights of 50 and -50 keep
  // them far from the rig's camera, so showing the wrong one fails the position check too.
  auto makeVcam = [&](const char* name, Vector3 at, int priority) {
    GameObject* o = rig.world.CreateObject(name);
    o->transform().SetPosition(at);
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  };
  rig.vcam->priority = 10;  // follows the player at (0, 3, -6)
  VirtualCamera* high = makeVcam("High", {0, 50, 0}, 20);
  VirtualCamera* low = makeVcam("Low", {0, -50, 0}, 5);

  struct Step {
    const char* what;
    std::function<void()> change;
    VirtualCamera* expected;
  };
  // The steps build on each other and their order matters. Priorities start at rig 10, high 20,
  // low 5; by the tie, high has risen from 1 back to 10 while low is disabled, and low then
  // rejoins at 10 as the latest enabled.
  const Step steps[] = {
      {"highest of three", [] {}, high},
      {"priority lowered", [&] { high->priority = 1; }, rig.vcam},
      {"raised above all", [&] { low->priority = 30; }, low},
      {"disabled", [&] { low->SetEnabled(false); }, rig.vcam},
      {"tie: the one enabled last", [&] { high->priority = 10; }, high},
      {"re-enabled wins the tie", [&] { low->priority = 10; low->SetEnabled(true); }, low},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    rig.world.Step(1.0 / 60.0);
    EXPECT_EQ(rig.brain->activeVirtualCamera(), s.expected);
    // The real camera must stand at the winner's position after the same single step, so a switch
    // is a cut with no blend.
    ExpectNear(rig.camera->position(), s.expected->transform().position(), 1e-5f);
  }

  // With no candidate left the brain reports none and the real camera holds its last position
  // exactly, hence the zero tolerance.
  for (VirtualCamera* v : {rig.vcam, high, low}) v->SetEnabled(false);
  const Vector3 last = rig.camera->position();
  rig.world.Step(1.0 / 60.0);
  EXPECT_EQ(rig.brain->activeVirtualCamera(), nullptr);
  ExpectNear(rig.camera->position(), last, 0);
}

/// Camera offsets from the rig's pose over two seconds at 60 fps.
struct ShakeTrace {
  // Measured along the virtual camera's own axes; the same index in both lists is the same frame.
  std::vector<Vector3> position;
  std::vector<float> angle;  // degrees between the camera and the rig
};

// Each call plays 120 frames on a new rig, so two traces differ only through the arguments.
ShakeTrace Shake(float amplitudeGain, int seed = 7, float frequencyGain = 1) {
  Rig rig;
  auto* noise = rig.vcam->gameObject().AddComponent<VirtualCameraNoise>();
  noise->amplitudeGain = amplitudeGain;
  noise->frequencyGain = frequencyGain;
  noise->profile.positionAmplitude = {0.2f, 0.1f, 0.05f};
  noise->profile.rotationAmplitude = {2, 1, 0.5f};
  noise->profile.frequency = 1;
  noise->seed = seed;
  EXPECT_EQ(rig.vcam->GetNoiseComponent(), noise);
  ShakeTrace trace;
  for (int i = 0; i < 120; ++i) {
    // The target keeps moving so that the shake is tested on top of a follow; subtracting the
    // rig's position below takes that motion out again.
    rig.target->SetPosition({0.1f * i, 0, 0});
    rig.world.Step(1.0 / 60.0);
    // The shake is added on the camera only: the rig stays exactly on its offset.
    ExpectNear(rig.vcam->transform().position(), rig.target->position() + Vector3{0, 3, -6}, 1e-4f);
    const Transform& v = rig.vcam->transform();
    trace.position.push_back(v.InverseTransformDirection(rig.camera->position() - v.position()));
    trace.angle.push_back(Quaternion::Angle(rig.camera->rotation(), v.rotation()));
  }
  return trace;
}

TEST(VirtualCameraNoiseTest, GainZeroIsStillAndTheShakeScalesWithTheGain) {
  const ShakeTrace still = Shake(0);
  for (size_t i = 0; i < still.position.size(); ++i) {
    ExpectNear(still.position[i], {}, 1e-5f);
    EXPECT_LT(still.angle[i], 1e-3f);
  }

  const ShakeTrace one = Shake(1), two = Shake(2);
  float maxOffset = 0, maxAngle = 0, maxStep = 0;
  for (size_t i = 0; i < one.position.size(); ++i) {
    const Vector3 p = one.position[i];
    EXPECT_LE(std::fabs(p.x), 0.2f + 1e-4f);
    EXPECT_LE(std::fabs(p.y), 0.1f + 1e-4f);
    EXPECT_LE(std::fabs(p.z), 0.05f + 1e-4f);
    EXPECT_LE(one.angle[i], 2.3f);  // |(2, 1, 0.5)| degrees, the largest combined turn
    ExpectNear(two.position[i], p * 2.0f, 1e-4f);
    // Turns about several axes do not add up exactly, so doubling the gain only nearly doubles the
    // angle. The slack is 2% of the angle plus a hundredth of a degree.
    EXPECT_NEAR(two.angle[i], one.angle[i] * 2.0f, 0.02f * one.angle[i] + 1e-2f);
    maxOffset = std::max(maxOffset, p.magnitude());
    maxAngle = std::max(maxAngle, one.angle[i]);
    if (i > 0) maxStep = std::max(maxStep, (p - one.position[i - 1]).magnitude());
  }
  // The upper bounds above would also pass for a camera that never shakes; these lower bounds rule
  // that out.
  EXPECT_GT(maxOffset, 0.05f);
  EXPECT_GT(maxAngle, 0.5f);
  EXPECT_LT(maxStep, 0.08f);  // smooth: a 1 Hz shake moves little between frames

  // Deterministic per seed, different across seeds.
  const ShakeTrace again = Shake(1), other = Shake(1, 8);
  // The largest difference over the trace is used, since two seeds may come close on single
  // frames.
  float seedDifference = 0;
  for (size_t i = 0; i < one.position.size(); ++i) {
    ExpectNear(again.position[i], one.position[i], 0);
    seedDifference = std::max(seedDifference, (other.position[i] - one.position[i]).magnitude());
  }
  EXPECT_GT(seedDifference, 0.01f);

  // Twice the frequency gain plays the same shake twice as fast.
  const ShakeTrace fast = Shake(1, 7, 2);
  // Entry i is recorded after i + 1 steps, and at double speed that equals 2i + 2 normal steps,
  // which is entry 2i + 1. So fast[0] matches one[1], and the last pair is 59 and 119.
  for (size_t i = 0; 2 * i + 1 < one.position.size(); ++i) ExpectNear(fast.position[i], one.position[2 * i + 1], 1e-5f);
}

TEST(VirtualCameraTest, BrainIgnoresAVirtualCameraOnItsOwnObject) {
  Rig rig;
  Log::SetStderr(false);
  std::vector<std::string> warnings;
  // The sink writes into the local list by reference, so it has to be removed before the test
  // ends. The checks in between are non-fatal, so a failure still reaches the cleanup.
  int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  auto* own = rig.camera->gameObject().AddComponent<VirtualCamera>();
  // Far above the rig's priority, so this camera would win if the brain counted it.
  own->priority = 100;
  // Two steps show that the warning comes once and not on every frame.
  rig.world.Step(1.0 / 60.0);
  rig.world.Step(1.0 / 60.0);
  EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.vcam);
  EXPECT_EQ(warnings.size(), 1u);
  Log::RemoveSink(sink);
  Log::SetStderr(true);
}

TEST(VirtualCameraTest, DesignerFieldsAreDeclaredForDataAndCopies) {
  RegisterVcamComponents();
  for (const char* name : {"VirtualCamera", "VirtualCameraNoise", "CameraBrain"})
    EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;

  World world;
  GameObject* tmpl = world.CreateDormantObject("Rig");
  // The anchor is a child of the template, so it is copied along with it, and the copy's
  // references must point at the new anchor instead of the template's.
  GameObject* anchor = world.CreateDormantObject("Anchor", &tmpl->transform());
  auto* v = tmpl->AddComponent<VirtualCamera>();
  v->SetFollow(&anchor->transform());
  v->SetLookAt(&anchor->transform());
  // The components of each vector differ, so swapped or dropped axes would show in the copy.
  v->followOffset = {1, 2, 3};
  v->bindingMode = BindingMode::WorldSpace;
  v->damping = {0.1f, 0.2f, 0.3f};
  v->priority = 42;
  auto* n = tmpl->AddComponent<VirtualCameraNoise>();
  n->amplitudeGain = 0.5f;
  n->frequencyGain = 3;
  n->profile.positionAmplitude = {1, 2, 3};
  n->profile.rotationAmplitude = {4, 5, 6};
  n->profile.frequency = 7;
  n->seed = 9;

  GameObject* copy = world.Instantiate(*tmpl);
  auto* cv = copy->GetComponent<VirtualCamera>();
  auto* cn = copy->GetComponent<VirtualCameraNoise>();
  // Stops the test here if a component is missing, because the checks below dereference both
  // pointers.
  ASSERT_TRUE(cv && cn);
  Transform* copiedAnchor = copy->transform().Find("Anchor");
  EXPECT_EQ(cv->follow(), copiedAnchor);
  EXPECT_EQ(cv->lookAt(), copiedAnchor);
  EXPECT_EQ(cv->followOffset, Vector3(1, 2, 3));
  EXPECT_EQ(cv->bindingMode, BindingMode::WorldSpace);
  EXPECT_EQ(cv->damping, Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(cv->priority, 42);
  EXPECT_EQ(cn->amplitudeGain, 0.5f);
  EXPECT_EQ(cn->frequencyGain, 3.0f);
  EXPECT_EQ(cn->profile.positionAmplitude, Vector3(1, 2, 3));
  EXPECT_EQ(cn->profile.rotationAmplitude, Vector3(4, 5, 6));
  EXPECT_EQ(cn->profile.frequency, 7.0f);
  EXPECT_EQ(cn->seed, 9);
}

}  // namespace
