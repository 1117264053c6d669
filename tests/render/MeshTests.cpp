// Procedural meshes: UVs a painter can rely on (inside [0, 1], no two triangles sharing a
// texel), unit outward normals, closed surfaces wound consistently outwards, compositions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

namespace {

using namespace engine;

// One row of the table the tests walk. A volume of zero or below means there is no figure to
// compare: the coarse shapes carry -1, and the watertightness test then checks just the sign of
// their volume.
struct Shape {
  std::string name;
  std::function<Mesh()> build;
  bool closed;
  float volume;  // enclosed volume for closed shapes
};

// The table is built on the first call and handed out by reference. It stores builders, not
// meshes, so a test makes its own mesh when it reaches a row.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"box", [] { return Mesh::Box(); }, true, 1.0f},
      {"sphere", [] { return Mesh::Sphere(32); }, true, Mathf::PI / 6.0f},
      {"sphere-coarse", [] { return Mesh::Sphere(3); }, true, -1.0f},
      // radius 0.5, height 2: a cylinder of length 1 and a sphere of diameter 1.
      {"capsule", [] { return Mesh::Capsule(0.5f, 2.0f, 32); }, true, Mathf::PI * 0.25f + Mathf::PI / 6.0f},
      {"capsule-short", [] { return Mesh::Capsule(0.5f, 0.4f, 16); }, true, -1.0f},
      {"cylinder", [] { return Mesh::Cylinder(32); }, true, Mathf::PI * 0.25f * 2.0f},
      {"plane", [] { return Mesh::Plane(4); }, false, 0.0f},
  };
  return shapes;
}

// Counts texel-grid cells covered by more than one triangle: rasterises every UV triangle
// into a fine grid (cell centres strictly inside, so shared edges do not count).
int OverlappingCells(const Mesh& m, int grid = 256) {
  // One counter per cell, stored row by row at y * grid + x.
  std::vector<int> hits(static_cast<size_t>(grid * grid), 0);
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector2 a = m.uvs[m.indices[i]], b = m.uvs[m.indices[i + 1]], c = m.uvs[m.indices[i + 2]];
    // Twice the triangle's area, with its sign kept. The weights below are divided by this same
    // signed value, so an inside point gets positive weights whichever way the UV triangle is
    // wound.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // A triangle without area covers no cell centre, and dividing by its area would give infinite
    // or undefined weights.
    if (std::fabs(area) < 1e-12f) continue;
    // The triangle's bounding box in cells, clamped to the grid so that UVs outside [0, 1] cannot
    // index past hits. With grid 256 a smallest x of 0.25 starts at cell 64.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) * grid)));
    const int x1 = std::min(grid - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) * grid)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) * grid)));
    const int y1 = std::min(grid - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) * grid)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = (x + 0.5f) / grid, py = (y + 0.5f) / grid;
        // Barycentric weights of the cell centre. The three sum to 1, so the last follows from the
        // other two.
        const float w0 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
        const float w1 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
        const float w2 = 1.0f - w0 - w1;
        // A centre lying on an edge shared by two triangles has a weight of about 0 in both. The
        // margin makes it count for neither, so neighbours in one chart are not reported.
        if (w0 > 1e-5f && w1 > 1e-5f && w2 > 1e-5f) ++hits[static_cast<size_t>(y * grid + x)];
      }
  }
  int overlaps = 0;
  // Adds 1 per crowded cell, however many triangles lie on it.
  for (int h : hits) overlaps += h > 1;
  return overlaps;
}

// Signed volume by the divergence theorem: positive when triangles face outwards.
float SignedVolume(const Mesh& m) {
  // Summed in double because the terms are small, many and of both signs.
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Signed volume of the tetrahedron from the origin to the triangle: corners at 1 on the x, y
    // and z axes give 1/6. On a closed surface the parts outside the shape cancel, so the origin
    // need not lie inside it.
    v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// On a closed surface with consistent winding, every edge (vertices welded by position) is
// walked exactly once in each direction.
int BadEdges(const Mesh& m) {
  // Vertices split for their UVs or normals share a position, so they are matched by coordinates
  // rounded to 1e-4: 0.5 becomes 5000. Integer keys also give the map an exact order.
  auto key = [&](uint32_t i) {
    const Vector3 p = m.positions[i];
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  using Key = decltype(key(0));
  std::map<std::pair<Key, Key>, int> directed;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      // The modulo closes the triangle: corners 0 to 1, 1 to 2, 2 to 0.
      Key a = key(m.indices[i + e]), b = key(m.indices[i + (e + 1) % 3]);
      if (a != b) ++directed[{a, b}];
    }
  int bad = 0;
  for (const auto& [edge, n] : directed) {
    auto reverse = directed.find({edge.second, edge.first});
    // A count above 1 means two triangles walk the edge the same way; a missing reverse means a
    // hole or a flipped neighbour. Taking one triangle out of a closed mesh leaves three edges
    // without a partner, so the result is 3.
    if (n != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
  }
  return bad;
}

TEST(MeshTest, EveryShapeHasUnitOutwardNormalsAndUvsInTheUnitSquare) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh m = s.build();
    ASSERT_GT(m.triangleCount(), 0);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The loops below index three equally long arrays with these values, so a bad index ends the
    // test here.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    const Vector3 centre = m.bounds().center;
    for (size_t v = 0; v < m.positions.size(); ++v) {
      EXPECT_NEAR(m.normals[v].magnitude(), 1.0f, 1e-4f);
      EXPECT_GE(m.uvs[v].x, 0.0f);
      EXPECT_LE(m.uvs[v].x, 1.0f);
      EXPECT_GE(m.uvs[v].y, 0.0f);
      EXPECT_LE(m.uvs[v].y, 1.0f);
      // Convex shapes: a normal never points back towards the centre.
      if (s.closed) {
        EXPECT_GE(Vector3::Dot(m.normals[v], m.positions[v] - centre), -1e-5f);
      }
    }
    // Each triangle's winding agrees with its vertex normals.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
      const Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      // Only the sign matters, so neither the cross product nor the summed normals are normalised.
      // Strictly above 0 also rejects a triangle of zero area.
      EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), n), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshTest, UvChartsNeverOverlap) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(OverlappingCells(s.build()), 0);
  }
}

TEST(MeshTest, TheOverlapCheckSeesAFoldedChart) {
  // The check itself: a plane whose second triangle reuses the first one's UVs.
  Mesh m = Mesh::Plane(1);
  // All UVs start at one point, so only the corners set below give the triangles an area. Where
  // the triangles share a vertex, the later assignment wins.
  for (size_t v = 0; v < m.uvs.size(); ++v) m.uvs[v] = {0.25f, 0.25f};
  m.uvs[m.indices[0]] = {0, 0};
  m.uvs[m.indices[1]] = {1, 0};
  m.uvs[m.indices[2]] = {1, 1};
  m.uvs[m.indices[4]] = {1, 1};
  m.uvs[m.indices[5]] = {0.5f, 0.0f};
  EXPECT_GT(OverlappingCells(m), 0);
}

TEST(MeshTest, ClosedShapesAreWatertightAndWoundOutwards) {
  for (const Shape& s : Shapes()) {
    if (!s.closed) continue;
    SCOPED_TRACE(s.name);
    const Mesh m = s.build();
    EXPECT_EQ(BadEdges(m), 0);
    EXPECT_GT(SignedVolume(m), 0.0f);
    if (s.volume > 0) {
      // Flat facets enclose a little less than the curved shape, hence the 2 percent: the
      // capsule's 1.309 may be off by about 0.026.
      EXPECT_NEAR(SignedVolume(m), s.volume, s.volume * 0.02f);
    }
  }
}

TEST(MeshTest, BuiltInSizesMatchTheColliders) {
  struct Case {
    Mesh mesh;
    Vector3 size;
  };
  const Case cases[] = {
      {Mesh::Box(), {1, 1, 1}},      {Mesh::Sphere(), {1, 1, 1}}, {Mesh::Capsule(), {1, 2, 1}},
      {Mesh::Cylinder(), {1, 2, 1}}, {Mesh::Plane(), {1, 0, 1}},  {Mesh::Capsule(0.25f, 3.0f), {0.5f, 3, 0.5f}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.mesh.bounds().size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(c.mesh.bounds().size().y, c.size.y, 1e-3f);
    EXPECT_NEAR(c.mesh.bounds().size().z, c.size.z, 1e-3f);
    EXPECT_NEAR(c.mesh.bounds().center.magnitude(), 0.0f, 1e-4f);
  }
}

TEST(MeshTest, CombinePlacesPartsKeepsChartsApartAndCanSplitSlots) {
  const Mesh box = Mesh::Box(), sphere = Mesh::Sphere(16);
  // A mirrored part must stay wound outwards.
  const Matrix4x4 head = Matrix4x4::TRS({0, 1.5f, 0}, Quaternion::Euler(0, 30, 0), {-1, 1, 1});
  const Mesh robot = Mesh::Combine({{&box, Matrix4x4::identity()}, {&sphere, head}, {&box, Matrix4x4::TRS({3, 0, 0}, Quaternion::identity(), {2, 2, 2})}});
  EXPECT_EQ(robot.vertexCount(), 2 * box.vertexCount() + sphere.vertexCount());
  EXPECT_EQ(robot.subMeshCount(), 1);
  EXPECT_EQ(OverlappingCells(robot), 0);
  EXPECT_EQ(BadEdges(robot), 0);
  // The parts do not touch, so their volumes add up: 1 for the box, the sphere's own, and 2 * 2 *
  // 2 = 8 for the scaled box. A mirrored sphere left wound inwards would subtract instead.
  EXPECT_NEAR(SignedVolume(robot), 1.0f + SignedVolume(sphere) + 8.0f, 0.01f);
  // The box scaled by 2 and centred at x = 3 spans 2 to 4. The highest point is the sphere's top,
  // 1.5 + 0.5 = 2.
  EXPECT_NEAR(robot.bounds().max().x, 4.0f, 1e-4f);
  EXPECT_NEAR(robot.bounds().max().y, 2.0f, 1e-4f);
  for (const Vector3& n : robot.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);

  const Mesh split = Mesh::Combine({{&box, Matrix4x4::identity()}, {&sphere, head}}, true);
  ASSERT_EQ(split.subMeshCount(), 2);
  EXPECT_EQ(split.subMesh(0).indexStart, 0u);
  EXPECT_EQ(split.subMesh(0).indexCount, box.indices.size());
  EXPECT_EQ(split.subMesh(1).indexStart, box.indices.size());
  EXPECT_EQ(split.subMesh(1).indexCount, sphere.indices.size());
  // Asking for a slot past the last gives an empty range.
  EXPECT_EQ(split.subMesh(5).indexCount, 0u);
}

}  // namespace
