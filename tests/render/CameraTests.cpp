// Camera: picking rays, world <-> screen conversions, GL matrices, aspect, Camera::main.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {

using namespace engine;

// Compares axis by axis, so a failure tells which component is off. The tolerance is absolute and
// holds for each axis separately.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Removes from d its part along the ray and measures what is left. This is a distance only while
// r.direction has unit length. The line runs both ways, so a point behind the origin can also give
// 0.
float DistanceToLine(Vector3 p, const Ray& r) {
  Vector3 d = p - r.origin;
  return (d - r.direction * Vector3::Dot(d, r.direction)).magnitude();
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is global, and tests below use its centre (270, 480) and edges as literals,
    // so each test starts from 540 x 960.
    Screen::SetSize(540, 960);
    GameObject* o = world_.CreateObject("Camera");
    // Off the origin and turned about all three axes, so a swapped axis or a missing translation
    // shows up. Tests that build expected directions in world axes reset the rotation first.
    o->transform().SetPositionAndRotation({1, 2, -3}, Quaternion::Euler(20, 35, 5));
    camera_ = o->AddComponent<Camera>();
  }
  // AspectFollowsTheScreenSize leaves another size behind; without this it would leak into tests
  // outside the fixture.
  void TearDown() override { Screen::SetSize(540, 960); }

  World world_;
  Camera* camera_ = nullptr;
};

TEST_F(CameraTest, CentrePixelRayIsTheCameraForward) {
  const Quaternion poses[] = {Quaternion::identity(), Quaternion::Euler(20, 35, 5), Quaternion::Euler(-80, 190, 0),
                              Quaternion::Euler(0, -90, 45)};
  for (const Quaternion& q : poses) {
    camera_->transform().SetRotation(q);
    Ray ray = camera_->ScreenPointToRay({270, 480});
    Vector3 forward = camera_->transform().forward();
    ExpectNear(ray.direction, forward, 1e-5f);
    // The ray starts on the near plane, not at the camera position. For the centre pixel that is
    // exactly nearClipPlane units along forward.
    ExpectNear(ray.origin, camera_->transform().position() + forward * camera_->nearClipPlane, 1e-5f);
  }
}

TEST_F(CameraTest, CornerRaysSpanTheFieldOfView) {
  // Vertical fov 60: the top edge is 30 degrees above forward; the sides follow the aspect.
  camera_->transform().SetRotation(Quaternion::identity());
  // Half the view height at distance 1, about 0.577. Times the aspect 0.5625 it gives the half
  // width, about 0.325.
  const float t = std::tan(30.0f * Mathf::Deg2Rad);
  const float a = 540.0f / 960.0f;
  ExpectNear(camera_->ScreenPointToRay({270, 960}).direction, Vector3(0, t, 1).normalized(), 1e-5f);
  // Pixel (0, 0) is the bottom left corner, since screen y grows upward; both offsets are
  // therefore negative.
  ExpectNear(camera_->ScreenPointToRay({0, 0}).direction, Vector3(-t * a, -t, 1).normalized(), 1e-5f);
  ExpectNear(camera_->ScreenPointToRay({540, 480}).direction, Vector3(t * a, 0, 1).normalized(), 1e-5f);
  for (Vector2 px : {Vector2{0, 0}, Vector2{100, 900}, Vector2{540, 960}})
    EXPECT_NEAR(camera_->ScreenPointToRay(px).direction.magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  // The last pixel lies outside the screen: the conversions have to extrapolate there rather than
  // clamp. The one before it checks fractional pixels.
  const Vector2 pixels[] = {{0, 0}, {540, 960}, {270, 480}, {100, 800}, {539.5f, 0.5f}, {-50, 1000}};
  const float depths[] = {0.3f, 1.0f, 7.5f, 120.0f, 900.0f};
  for (Vector2 px : pixels)
    for (float depth : depths) {
      SCOPED_TRACE(testing::Message() << "pixel " << px.x << "," << px.y << " depth " << depth);
      // The z of a screen point is its depth along the camera's forward axis, not its distance
      // from the camera.
      Vector3 world = camera_->ScreenToWorldPoint({px.x, px.y, depth});
      Vector3 back = camera_->WorldToScreenPoint(world);
      // At depth 1 or less the tolerance is 0.001 pixel; at depth 900 it grows to 0.9.
      const float tolPx = 1e-3f * std::max(1.0f, depth);  // float precision of far points
      EXPECT_NEAR(back.x, px.x, tolPx);
      EXPECT_NEAR(back.y, px.y, tolPx);
      EXPECT_NEAR(back.z, depth, 1e-4f * std::max(1.0f, depth));
      // The same pixel's picking ray passes through that point.
      EXPECT_LT(DistanceToLine(world, camera_->ScreenPointToRay(px)), 1e-4f * std::max(1.0f, depth));
    }
}

TEST_F(CameraTest, PointsProjectOnTheSideTheyLieOn) {
  const Transform& t = camera_->transform();
  // The offsets added to this point are perpendicular to forward, so every case keeps depth 5.
  const Vector3 ahead = t.position() + t.forward() * 5.0f;
  struct Case {
    const char* what;
    Vector3 offset;
    int sideX, sideY;  // -1 left/below centre, 0 on the centre line, +1 right/above
  };
  const Case cases[] = {{"right", t.right(), 1, 0}, {"left", -t.right(), -1, 0}, {"up", t.up(), 0, 1},
                        {"down", -t.up(), 0, -1},   {"up-right", t.up() + t.right(), 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 s = camera_->WorldToScreenPoint(ahead + c.offset);
    // Within 0.01 pixel counts as on the centre line. One unit sideways at depth 5 moves the point
    // about 166 pixels, so rounding can't blur the two.
    auto side = [](float v, float centre) { return std::fabs(v - centre) < 1e-2f ? 0 : (v > centre ? 1 : -1); };
    EXPECT_EQ(side(s.x, 270), c.sideX);
    EXPECT_EQ(side(s.y, 480), c.sideY);
    EXPECT_NEAR(s.z, 5.0f, 1e-4f);
  }
  EXPECT_LT(camera_->WorldToScreenPoint(t.position() - t.forward() * 2.0f).z, 0.0f);  // behind
}

TEST_F(CameraTest, AspectFollowsTheScreenSize) {
  // The corner below is built from world axes, which match the camera's axes only without
  // rotation.
  camera_->transform().SetRotation(Quaternion::identity());
  const float t = std::tan(30.0f * Mathf::Deg2Rad);
  const int sizes[][2] = {{540, 960}, {1080, 1920}, {1920, 1080}, {800, 800}, {1179, 2556}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
    // The camera isn't told of the change; aspect and matrices must pick up the new size when they
    // are next asked for.
    Screen::SetSize(size[0], size[1]);
    const float aspect = static_cast<float>(size[0]) / static_cast<float>(size[1]);
    EXPECT_FLOAT_EQ(camera_->aspect(), aspect);
    // The x scale is 1 / (tan(fov / 2) * aspect): about 1.732 for the square screen and 3.079 for
    // 540 x 960.
    EXPECT_NEAR(camera_->projectionMatrix()(0, 0), 1.0f / (t * aspect), 1e-4f);
    // The right and top edges of the view land on the right and top edges of the screen.
    Vector3 corner = camera_->transform().position() + Vector3(t * aspect, t, 1) * 10.0f;
    Vector3 s = camera_->WorldToScreenPoint(corner);
    EXPECT_NEAR(s.x, size[0], 1e-2f);
    EXPECT_NEAR(s.y, size[1], 1e-2f);
  }
}

TEST_F(CameraTest, MatricesFollowGlConventions) {
  // The lens fields are changed on a live camera, before any matrix is asked for; the near and far
  // checks below depend on these values.
  camera_->fieldOfView = 50;
  camera_->nearClipPlane = 0.5f;
  camera_->farClipPlane = 200;
  const Transform& t = camera_->transform();
  const Matrix4x4 view = camera_->worldToCameraMatrix();
  // In front of the camera means negative view z; right stays +x, up stays +y.
  ExpectNear(view.MultiplyPoint3x4(t.position() + t.forward() * 4.0f), {0, 0, -4}, 1e-4f);
  ExpectNear(view.MultiplyPoint3x4(t.position() + t.right()), {1, 0, 0}, 1e-5f);
  ExpectNear(view.MultiplyPoint3x4(t.position() + t.up()), {0, 1, 0}, 1e-5f);

  const Matrix4x4 clip = camera_->worldToClipMatrix();
  // Clip coordinates become normalized ones only after dividing by w, which is why the full
  // Vector4 product is needed here.
  auto ndcZ = [&](float distance) {
    Vector3 p = t.position() + t.forward() * distance;
    Vector4 c = clip * Vector4{p.x, p.y, p.z, 1};
    return c.z / c.w;
  };
  // The near plane maps to -1 and the far plane to +1, the GL depth range, not 0 to 1.
  EXPECT_NEAR(ndcZ(0.5f), -1.0f, 1e-4f);
  EXPECT_NEAR(ndcZ(200.0f), 1.0f, 1e-4f);
  // Depth rises with distance but not evenly: 10 units ahead already gives about 0.905 and 20
  // gives about 0.955.
  EXPECT_LT(ndcZ(10.0f), ndcZ(20.0f));
}

TEST_F(CameraTest, UnusableLensValuesAreReplacedWithAWarning) {
  struct Case {
    float fov, nearClip, farClip;
  };
  // A flat, a half-turn and a negative angle; a near plane at or behind the camera; a far plane
  // equal to or before the near one; and NaN, which fails every ordinary comparison.
  const Case cases[] = {{0, 0.3f, 1000}, {180, 0.3f, 1000}, {-10, 0.3f, 1000}, {60, 0, 1000},
                        {60, -1, 1000},  {60, 5, 5},        {60, 5, 1},        {NAN, NAN, NAN}};
  std::vector<std::string> warnings;
  Log::SetStderr(false);
  // The sink holds a reference to warnings, so it must be removed before the test returns. An
  // ASSERT in the loop would return early and skip that; hence only EXPECT is used.
  int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fov << " " << c.nearClip << " " << c.farClip);
    warnings.clear();
    // Dormant, so that the odd values are in place before Awake runs.
    GameObject* o = world_.CreateDormantObject("Odd");
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = c.fov;
    cam->nearClipPlane = c.nearClip;
    cam->farClipPlane = c.farClip;
    world_.MakeLive(*o);  // Awake checks the designer values
    EXPECT_FALSE(warnings.empty());
    for (const auto& w : warnings) EXPECT_NE(w.find("\"Odd\""), std::string::npos) << w;
    // The fixture's camera shares the world with the odd one and must stay usable as well.
    for (float v : camera_->projectionMatrix().m) EXPECT_TRUE(std::isfinite(v));
    for (float v : cam->projectionMatrix().m) EXPECT_TRUE(std::isfinite(v));
    Ray r = cam->ScreenPointToRay({10, 10});
    EXPECT_NEAR(r.direction.magnitude(), 1.0f, 1e-4f);
    Vector3 s = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({10, 10, 3}));
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    world_.Destroy(o);
  }
  Log::RemoveSink(sink);
  Log::SetStderr(true);
}

TEST(CameraMainTest, PrefersTheTaggedCameraThenTheFirstEnabled) {
  World world;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* plain = world.CreateObject("Plain")->AddComponent<Camera>();
  Camera* second = world.CreateObject("Second")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), plain);

  GameObject* mainObject = world.CreateObject("Main");
  mainObject->SetTag("MainCamera");
  Camera* tagged = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);

  // The tag alone isn't enough: a disabled camera is passed over, and so is one on an inactive
  // object.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), plain);
  plain->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  tagged->SetEnabled(true);
  EXPECT_EQ(Camera::main(), tagged);
  // plain is missing because its object is still inactive. The tag that decides main() does not
  // move tagged to the front of this list.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{second, tagged}));

  world.Destroy(mainObject);
  // The check follows a whole step, so it doesn't promise that main() changes at the Destroy call
  // itself.
  world.Step(1.0 / 60.0);
  EXPECT_EQ(Camera::main(), second);

  {
    World other;  // the current world's cameras only
    EXPECT_EQ(Camera::main(), nullptr);
  }
  // Once the inner world is gone, the outer one is current again with its cameras intact.
  EXPECT_EQ(Camera::main(), second);
}

}  // namespace
