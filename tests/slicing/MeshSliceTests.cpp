// Plane cuts of closed meshes: the halves are closed and keep the volume, caps take their
// own slot, concave meshes give several outline loops, and planes that miss give no cut.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "packages/slicing/LoopTriangulation.h"
#include "packages/slicing/MeshSlice.h"
#include "packages/slicing/MeshTopology.h"

namespace {

using namespace engine;
using packages::SliceMesh;
using packages::SlicePlane;

// A rotation keeps length, so the result is a unit normal; angles 0, 0 give up itself.
Vector3 Direction(float pitchDeg, float yawDeg) { return Quaternion::Euler({pitchDeg, yawDeg, 0}) * Vector3::up(); }

struct ShapeCase {
  const char* name;
  Mesh mesh;
};

struct PlaneCase {
  float pitch, yaw;  // degrees: the normal is up turned by these
  float offset;      // share of the shape's half height the plane is moved along its normal
};

// Each plane runs as a test of its own, and the body then goes through the shapes, so a failure
// names the plane by its parameter and the shape by the trace.
class SliceShapes : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(SliceShapes, HalvesAreClosedAndKeepTheVolume) {
  const PlaneCase plane = GetParam();
  for (const ShapeCase& shape : {ShapeCase{"box", Mesh::Box()}, ShapeCase{"capsule", Mesh::Capsule()}}) {
    SCOPED_TRACE(shape.name);
    float volume = packages::MeshVolume(shape.mesh);
    Vector3 n = Direction(plane.pitch, plane.yaw);
    // The offset is scaled by 0.4 units: 0.5 moves the plane 0.2 along its normal, -0.7 moves it
    // 0.28 the other way, and 1.1 moves it 0.44, still inside the box, which ends at 0.5.
    auto cut = SliceMesh(shape.mesh, SlicePlane::Through(n * (plane.offset * 0.4f), n));
    ASSERT_TRUE(cut) << cut.error();
    const auto& halves = cut.value();
    EXPECT_TRUE(packages::IsClosedMesh(*halves.first));
    EXPECT_TRUE(packages::IsClosedMesh(*halves.second));
    // The reported volume is checked against one measured from the finished half, so the caps have
    // to be in place and wound outwards for the two to agree.
    EXPECT_NEAR(packages::MeshVolume(*halves.first), halves.firstVolume, 1e-5f);
    EXPECT_GT(halves.firstVolume, 0);
    EXPECT_GT(halves.secondVolume, 0);
    // The sum may stray 1% from the source's volume, which for the unit box is 0.01.
    EXPECT_NEAR(halves.firstVolume + halves.secondVolume, volume, 0.01f * volume);
    // Both shapes are symmetric through the origin: a plane through it halves them.
    if (plane.offset == 0) {
      EXPECT_NEAR(halves.firstVolume, volume / 2, 0.01f * volume / 2);
    }
    // Every corner of the first half lies behind the plane, of the second in front of it.
    SlicePlane p = SlicePlane::Through(n * (plane.offset * 0.4f), n);
    // Corners on the cut belong to both halves and may round to either side of the plane, hence
    // the slack of 1e-3.
    for (Vector3 q : halves.first->positions) EXPECT_LE(p.SignedDistance(q), 1e-3f);
    for (Vector3 q : halves.second->positions) EXPECT_GE(p.SignedDistance(q), -1e-3f);
  }
}

// The first six planes pass through the origin and so also get the check for equal halves; the
// last three are moved off it.
INSTANTIATE_TEST_SUITE_P(Angles, SliceShapes,
                         ::testing::Values(PlaneCase{0, 0, 0}, PlaneCase{90, 0, 0}, PlaneCase{90, 90, 0},
                                           PlaneCase{45, 0, 0}, PlaneCase{30, 60, 0}, PlaneCase{135, 20, 0},
                                           PlaneCase{60, 45, 0.5f}, PlaneCase{10, 170, -0.7f},
                                           PlaneCase{0, 0, 1.1f}));

TEST(SliceMesh, CapsTakeTheirOwnSlotFacingTheCut) {
  Mesh box = Mesh::Box();
  // The normal points up, so the first half is the part below y = 0.1 and its cap faces up, while
  // the second half's cap faces down.
  auto cut = SliceMesh(box, SlicePlane::Through({0, 0.1f, 0}, {0, 1, 0}));
  ASSERT_TRUE(cut) << cut.error();
  for (const auto* half : {cut.value().first.get(), cut.value().second.get()}) {
    // The box has a single slot of its own, so the caps come second, at index 1.
    ASSERT_EQ(half->subMeshCount(), 2);
    SubMesh caps = half->subMesh(1);
    ASSERT_GT(caps.indexCount, 0u);
    float facing = half == cut.value().first.get() ? 1.0f : -1.0f;
    float area = 0;
    for (uint32_t i = caps.indexStart; i < caps.indexStart + caps.indexCount; i += 3) {
      Vector3 a = half->positions[half->indices[i]], b = half->positions[half->indices[i + 1]],
              c = half->positions[half->indices[i + 2]];
      EXPECT_NEAR(a.y, 0.1f, 1e-4f);
      // The cross product is twice the triangle's area long. Its dot product with the cap's
      // direction makes a triangle wound the wrong way count as negative, so the sum falls short
      // of 1 instead of hiding it.
      area += Vector3::Dot(Vector3::Cross(b - a, c - a), {0, facing, 0}) / 2;
      for (uint32_t k = 0; k < 3; ++k) {
        Vector2 uv = half->uvs[half->indices[i + k]];
        EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
        EXPECT_FLOAT_EQ(half->normals[half->indices[i + k]].y, facing);
      }
    }
    EXPECT_NEAR(area, 1.0f, 1e-4f);  // the box's 1 × 1 section, wound outwards
  }
}

TEST(SliceMesh, KeepsSourceUvsOnTheOutside) {
  Mesh box = Mesh::Box();
  // The first half lies behind the normal, so it holds everything from x = -0.5 to 0.3, including
  // the whole -x face.
  auto cut = SliceMesh(box, SlicePlane::Through({0.3f, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(cut) << cut.error();
  // The untouched -x face keeps its corners with their UVs.
  for (size_t i = 0; i < box.positions.size(); ++i) {
    // Skips all corners but those at x = -0.5.
    if (box.positions[i].x > -0.49f) continue;
    bool found = false;
    // Slicing may reorder the vertices, so each corner is searched for. Position and UV must match
    // on the same vertex, because faces that meet at a corner can give it different UVs. The
    // squared limit of 1e-12 is a distance of 1e-6.
    for (size_t k = 0; k < cut.value().first->positions.size(); ++k)
      found = found || ((cut.value().first->positions[k] - box.positions[i]).sqrMagnitude() < 1e-12f &&
                        (cut.value().first->uvs[k] - box.uvs[i]).sqrMagnitude() < 1e-12f);
    EXPECT_TRUE(found) << i;
  }
}

TEST(SliceMesh, ConcaveMeshGivesACapPerLoop) {
  // Two boxes apart, one mesh: a plane across both cuts two loops.
  Mesh source = Mesh::Box();
  // The boxes span x from -1.5 to -0.5 and from 0.5 to 1.5, leaving a gap of 1 between them.
  Mesh pair = Mesh::Combine({{&source, Matrix4x4::TRS({-1, 0, 0}, Quaternion::identity(), {1, 1, 1})},
                             {&source, Matrix4x4::TRS({1, 0, 0}, Quaternion::identity(), {1, 1, 1})}});
  // Pitch alone turns the normal about the x axis, so the plane contains that axis and passes
  // through both box centres. Each side gets half of each box: 0.5 + 0.5 = 1.
  Vector3 n = Direction(20, 0);
  auto cut = SliceMesh(pair, SlicePlane::Through({0, 0, 0}, n));
  ASSERT_TRUE(cut) << cut.error();
  // A loop left without its cap would leave open edges, so this fails unless both outlines are
  // filled.
  EXPECT_TRUE(packages::IsClosedMesh(*cut.value().first));
  EXPECT_TRUE(packages::IsClosedMesh(*cut.value().second));
  EXPECT_NEAR(cut.value().firstVolume, 1.0f, 0.01f);
  EXPECT_NEAR(cut.value().secondVolume, 1.0f, 0.01f);
}

TEST(SliceMesh, NoCutWithoutAMeshOrAPlaneThroughIt) {
  struct Case {
    const char* name;
    Mesh mesh;
    SlicePlane plane;
    const char* reason;
  };
  Mesh open = Mesh::Plane();
  // Vertices stay while the triangles go, unlike the empty mesh, which has neither; both must give
  // the same reason.
  Mesh noTriangles = Mesh::Box();
  noTriangles.indices.clear();
  // The plane at x = 0.5 lies in the box's own face with nothing in front of it, which counts as a
  // miss. The zero normal is set directly, without going through Through.
  const Case cases[] = {
      {"above", Mesh::Box(), SlicePlane::Through({0, 2, 0}, {0, 1, 0}), "misses"},
      {"below", Mesh::Capsule(), SlicePlane::Through({0, -1.5f, 0}, {0, 1, 0}), "misses"},
      {"touching a face", Mesh::Box(), SlicePlane::Through({0.5f, 0, 0}, {1, 0, 0}), "misses"},
      {"no triangles", noTriangles, SlicePlane::Through({}, {0, 1, 0}), "no triangles"},
      {"empty", Mesh{}, SlicePlane::Through({}, {0, 1, 0}), "no triangles"},
      {"zero normal", Mesh::Box(), SlicePlane{{0, 0, 0}, 0}, "normal is zero"},
      {"open mesh", open, SlicePlane::Through({}, {1, 0, 0}), "not closed"},
  };
  for (const Case& c : cases) {
    auto cut = SliceMesh(c.mesh, c.plane);
    ASSERT_FALSE(cut) << c.name;
    EXPECT_NE(cut.error().find(c.reason), std::string::npos) << c.name << ": " << cut.error();
  }
}

// Winding tells the loops apart: outlines run counterclockwise and holes clockwise. The island
// sits inside the hole and has to be filled again.
TEST(TriangulateLoops, FillsOutlinesAroundTheirHoles) {
  std::vector<Vector2> outer = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  std::vector<Vector2> hole = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};  // clockwise
  std::vector<Vector2> island = {{1.5f, 1.5f}, {2.5f, 1.5f}, {2.5f, 2.5f}, {1.5f, 2.5f}};
  std::vector<Vector2> apart = {{10, 0}, {11, 0}, {12, 0}, {12, 2}, {10, 2}};  // a collinear corner
  std::vector<std::vector<Vector2>> loops = {outer, hole, island, apart};
  std::vector<Vector2> flat;
  // Triangles index the loops' corners as one run in loop order: outer 0 to 3, hole 4 to 7, island
  // 8 to 11, apart 12 to 16.
  for (const auto& l : loops) flat.insert(flat.end(), l.begin(), l.end());
  float area = 0;
  for (const auto& t : packages::TriangulateLoops(loops)) {
    float a2 = packages::SignedArea2({flat[t[0]], flat[t[1]], flat[t[2]]});
    // Triangles must keep the outlines' counterclockwise winding. One with no area may appear,
    // since (11, 0) lies on a straight edge.
    EXPECT_GE(a2, -1e-5f);
    area += a2 / 2;
  }
  // The expected area is 16 - 4 + 1 + 4 = 17; covering the hole or leaving out the island would
  // change the sum.
  EXPECT_NEAR(area, 16 - 4 + 1 + packages::SignedArea2(apart) / 2, 1e-4f);
}

}  // namespace
