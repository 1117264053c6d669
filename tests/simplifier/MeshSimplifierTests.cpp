// Simplifying meshes: the triangle budget is met and the shape kept; bad input leaves the
// mesh as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "packages/simplifier/MeshSimplifier.h"

namespace {

using engine::Mesh;
using engine::Vector3;
using packages::MeshSimplifier;

// Runs one whole pass on a fresh simplifier. Initialize has to come first, since SimplifyMesh and
// ToMesh work on the mesh it was given; a refusal shows only in the log and in the mesh that comes
// back.
std::shared_ptr<Mesh> Simplified(const Mesh& source, float quality) {
  MeshSimplifier simplifier;
  simplifier.Initialize(source);
  simplifier.SimplifyMesh(quality);
  return simplifier.ToMesh();
}

// ASSERT_ in a void helper returns from the helper alone, so the calling test carries on after a
// failure here.
void ExpectValidMesh(const Mesh& m) {
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
  uint32_t covered = 0;
  for (int s = 0; s < m.subMeshCount(); ++s) covered += m.subMesh(s).indexCount;
  EXPECT_EQ(covered, m.indices.size());
}

TEST(MeshSimplifierTest, KeepsAboutTheAskedShareOfTrianglesAndTheBounds) {
  const Mesh sphere = Mesh::Sphere(32);
  struct Case {
    float quality;
    float minKept, maxKept;  // share of the triangles
    float boundsSlack;       // units, on a sphere of diameter 1
  };
  // At a tenth the shape wins over the budget: the surface may move a tenth of the size.
  for (Case c : {Case{0.25f, 0.2f, 0.3f, 0.03f}, Case{0.5f, 0.45f, 0.55f, 0.03f}, Case{0.1f, 0.1f, 0.25f, 0.1f}}) {
    const auto result = Simplified(sphere, c.quality);
    ExpectValidMesh(*result);
    // The cast comes before the division, as two integer counts would divide to 0 or 1.
    const float kept = static_cast<float>(result->triangleCount()) / static_cast<float>(sphere.triangleCount());
    EXPECT_GE(kept, c.minKept) << c.quality;
    EXPECT_LE(kept, c.maxKept) << c.quality;
    EXPECT_LT(result->vertexCount(), sphere.vertexCount()) << "unused vertices are dropped";
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(result->bounds().min()[axis], sphere.bounds().min()[axis], c.boundsSlack) << c.quality;
      EXPECT_NEAR(result->bounds().max()[axis], sphere.bounds().max()[axis], c.boundsSlack) << c.quality;
    }
  }

  // Simplifying again reduces the already reduced mesh; quality 1 keeps every triangle.
  MeshSimplifier twice;
  twice.Initialize(sphere);
  twice.SimplifyMesh(0.5f);
  // Read before the second call, because triangleCount follows the simplifier's current mesh.
  const int once = twice.triangleCount();
  twice.SimplifyMesh(0.5f);
  // Quality is a share of what is left, not of the source: with 1000 triangles after the first
  // pass, the second must leave 400 to 600.
  EXPECT_NEAR(twice.triangleCount(), once / 2, once / 10);
  EXPECT_EQ(Simplified(sphere, 1)->triangleCount(), sphere.triangleCount());
}

TEST(MeshSimplifierTest, EachMaterialSlotIsSimplifiedOnItsOwn) {
  const Mesh sphere = Mesh::Sphere(32);
  // The spheres are 1 across with centres 3 apart, so they share no surface.
  const Mesh two = Mesh::Combine({{&sphere, engine::Matrix4x4::identity()},
                                  {&sphere, engine::Matrix4x4::TRS({3, 0, 0}, engine::Quaternion::identity(), Vector3::one())}},
                                 true);
  const auto result = Simplified(two, 0.25f);
  ExpectValidMesh(*result);
  ASSERT_EQ(result->subMeshCount(), 2);
  // Each slot must keep 20% to 30% of one sphere's triangles. Meeting the budget over the whole
  // mesh by thinning one slot more than the other would fail.
  for (int s = 0; s < 2; ++s)
    EXPECT_NEAR(result->subMesh(s).indexCount / 3.0f, sphere.triangleCount() * 0.25f, sphere.triangleCount() * 0.05f);
}

TEST(MeshSimplifierTest, BadInputIsALoggedNoOp) {
  std::vector<std::string> lines;
  engine::Log::SetStderr(false);
  // Keeps only warnings and worse, so lesser messages cannot upset the count of one line per case.
  const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
    if (level >= engine::LogLevel::Warning) lines.emplace_back(line);
  });
  const Mesh box = Mesh::Box();
  Mesh empty;
  Mesh broken = Mesh::Box();
  // The number of indices stays the same, so only the value gives this mesh away.
  broken.indices[4] = 999;
  struct Case {
    const char* name;
    const Mesh* mesh;
    float quality;
    const char* logged;
  };
  // NaN compares false with both ends of the range, so a test for "below 0 or above 1" would let
  // it through. Its printed form varies, hence the shorter text to look for.
  const Case cases[] = {
      {"quality above 1", &box, 1.5f, "quality 1.5 is outside 0 to 1"},
      {"negative quality", &box, -0.25f, "quality -0.25 is outside 0 to 1"},
      {"quality NaN", &box, std::nanf(""), "is outside 0 to 1"},
      {"no triangles", &empty, 0.5f, "no triangles"},
      {"index past the vertices", &broken, 0.5f, "do not form triangles"},
  };
  for (const Case& c : cases) {
    lines.clear();
    const auto result = Simplified(*c.mesh, c.quality);
    // Indices are compared one by one, so the broken mesh must come back with its 999 still in
    // place.
    EXPECT_EQ(result->indices, c.mesh->indices) << c.name;
    EXPECT_EQ(result->positions.size(), c.mesh->positions.size()) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
  }
  engine::Log::RemoveSink(sink);
  engine::Log::SetStderr(true);
}

}  // namespace
