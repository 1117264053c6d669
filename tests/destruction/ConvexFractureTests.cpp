// Cutting closed convex meshes into pieces: the pieces fill the source exactly (volume),
// each is a closed convex mesh with its caps in the second slot, and the cut is
// reproducible from its seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "packages/destruction/ConvexFracture.h"

namespace {

using engine::Mesh;
using engine::Vector3;
using packages::CutConvexMesh;
using packages::Fracture;
using packages::FractureChunk;

/// Largest distance of a corner outside any of the mesh's triangle planes (≤ 0: convex).
float WorstConvexityGap(const Mesh& mesh) {
  // The first corner of a triangle is at distance 0 from its own plane, so the result is at least
  // 0 once one triangle counts. It stays -1 only if there are no triangles or all were skipped.
  float worst = -1;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
            c = mesh.positions[mesh.indices[t + 2]];
    Vector3 n = Vector3::Cross(b - a, c - a);
    // The cross product is twice the triangle's area long. For a sliver this small its direction
    // is mostly rounding noise, and a plane built from it could report a dent that isn't there.
    if (n.magnitude() < 1e-7f) continue;
    n = n.normalized();
    // Every corner is tested against every plane, so one corner 0.1 in front of one face is enough
    // to make the result at least 0.1.
    for (Vector3 p : mesh.positions) worst = std::max(worst, Vector3::Dot(n, p - a));
  }
  return worst;
}

struct CutCase {
  const char* name;
  Mesh mesh;
  int pieces;
};

// 1 and 64 are the ends of the accepted range of piece counts; the refusal test below tries 0 and
// 65.
std::vector<CutCase> CutCases() {
  return {{"box into 1", Mesh::Box(), 1},          {"box into 2", Mesh::Box(), 2},
          {"box into 12", Mesh::Box(), 12},        {"box into 64", Mesh::Box(), 64},
          {"sphere into 9", Mesh::Sphere(12), 9},  {"cylinder into 7", Mesh::Cylinder(12), 7},
          {"capsule into 16", Mesh::Capsule(), 16}};
}

TEST(ConvexFracture, PiecesAreClosedConvexAndFillTheSource) {
  for (const CutCase& c : CutCases()) {
    SCOPED_TRACE(c.name);
    auto cut = CutConvexMesh(c.mesh, c.pieces, 42);
    // A failed assert leaves the whole test, so the cut is never dereferenced without a result,
    // and the cases after it don't run.
    ASSERT_TRUE(cut) << cut.error();
    const Fracture& f = **cut;
    ASSERT_EQ(static_cast<int>(f.chunks.size()), c.pieces);
    float sourceVolume = packages::MeshVolume(c.mesh);
    float sum = 0;
    for (const FractureChunk& chunk : f.chunks) {
      sum += chunk.volume;
      EXPECT_GT(chunk.volume, 0);
      EXPECT_TRUE(packages::IsClosedMesh(*chunk.mesh));
      EXPECT_LT(WorstConvexityGap(*chunk.mesh), 1e-3f);  // float noise of thin triangles, far below a dent
      // The chunk's own mesh encloses the volume it reports: nothing is missing or inside out.
      EXPECT_NEAR(packages::MeshVolume(*chunk.mesh), chunk.volume, chunk.volume * 1e-3f);
      // Four points are the fewest that can span a solid.
      EXPECT_GE(chunk.hullPoints.size(), 4u);
    }
    // The sum may differ from the source by 1%, while the stored total must match the same sum of
    // chunk volumes to 1e-5, as only rounding separates those two.
    EXPECT_NEAR(sum, sourceVolume, sourceVolume * 0.01f);
    EXPECT_NEAR(f.totalVolume, sum, sum * 1e-5f);
  }
}

TEST(ConvexFracture, CapsTakeTheSecondSlotFacingOutWithUvsInRange) {
  auto cut = CutConvexMesh(Mesh::Box(), 6, 7);
  ASSERT_TRUE(cut);
  for (const FractureChunk& chunk : (*cut)->chunks) {
    const Mesh& m = *chunk.mesh;
    ASSERT_EQ(m.subMeshCount(), 2);
    // Slot 0 must not be empty either: with this seed each of the six pieces keeps some of the
    // box's own surface.
    EXPECT_GT(m.subMesh(0).indexCount, 0u);
    ASSERT_GT(m.subMesh(1).indexCount, 0u);
    engine::SubMesh caps = m.subMesh(1);
    for (uint32_t k = caps.indexStart; k < caps.indexStart + caps.indexCount; k += 3) {
      Vector3 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]], c = m.positions[m.indices[k + 2]];
      Vector3 n = m.normals[m.indices[k]];
      // Outward: the chunk's centre (the origin of its mesh) lies behind every cap.
      EXPECT_LT(Vector3::Dot(n, -a), 0);
      // The stored normal and the corner order are separate data, so both are checked: a cap with
      // a correct normal could still be wound backwards.
      Vector3 wound = Vector3::Cross(b - a, c - a);
      if (wound.magnitude() > 1e-6f) {
        EXPECT_GT(Vector3::Dot(wound, n), 0);
      }
    }
    for (engine::Vector2 uv : m.uvs) {
      EXPECT_GE(uv.x, 0);
      EXPECT_LE(uv.x, 1);
      EXPECT_GE(uv.y, 0);
      EXPECT_LE(uv.y, 1);
    }
  }
}

TEST(ConvexFracture, TheSeedDecidesTheCut) {
  auto centres = [](uint32_t seed) {
    std::vector<Vector3> out;
    auto cut = CutConvexMesh(Mesh::Box(), 5, seed);
    for (const FractureChunk& c : (*cut)->chunks) out.push_back(c.centre);
    return out;
  };
  // Vectors compare element by element, so the order of the chunks has to repeat too, not just the
  // set of centres.
  EXPECT_EQ(centres(3), centres(3));
  EXPECT_NE(centres(3), centres(4));
}

TEST(ConvexFracture, MeshesThatCannotBeCutSayWhy) {
  Mesh open = Mesh::Plane();
  Mesh holed = Mesh::Box();
  // Dropping the last three indices removes one triangle and leaves its edges with a single
  // neighbour.
  holed.indices.resize(holed.indices.size() - 3);
  Mesh unit = Mesh::Box();
  // Each box is closed and convex by itself, so the pair gets past the closedness check and is
  // refused only for its shape as a whole.
  Mesh concave = Mesh::Combine({{&unit, engine::Matrix4x4::identity()}, {&unit, engine::Matrix4x4::TRS({2, 0, 0}, engine::Quaternion::identity(), Vector3::one())}});
  Mesh inverted = Mesh::Box();
  // Swapping two corners flips a triangle's facing. Edges still pair up, so the mesh stays closed,
  // but its corners now lie in front of its planes.
  for (size_t t = 0; t < inverted.indices.size(); t += 3) std::swap(inverted.indices[t + 1], inverted.indices[t + 2]);
  struct Case {
    const char* name;
    const Mesh* mesh;
    int pieces;
    const char* reason;
  };
  Mesh empty;
  Mesh box = Mesh::Box();
  const Case cases[] = {
      {"empty", &empty, 4, "no triangles"},
      {"plane", &open, 4, "not closed"},
      {"box with a hole", &holed, 4, "not closed"},
      {"two boxes apart", &concave, 4, "not convex"},
      {"wound inwards", &inverted, 4, "not convex"},
      {"no pieces", &box, 0, "outside 1 to 64"},
      {"too many pieces", &box, 65, "outside 1 to 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cut = CutConvexMesh(*c.mesh, c.pieces, 1);
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.error().find(c.reason), std::string::npos) << cut.error();
  }
}

}  // namespace
