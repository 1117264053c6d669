// Baking: texels to surface points, the gutter around UV islands, bad meshes, and the
// texture size that texel density gives.
#include <cmath>
#include <map>

#include "PaintTestWorld.h"
#include "packages/meshpaint/PaintCoverage.h"
#include "packages/meshpaint/TexelMap.h"

namespace meshpaint_test {
namespace {

/// A 1 × 1 m quad in x-y facing +z whose UV island is the square [0.25, 0.75]².
Mesh IslandQuad() {
  Mesh m;
  m.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m.normals.assign(4, {0, 0, 1});
  m.uvs = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
  m.indices = {0, 1, 2, 0, 2, 3};
  m.RecalculateBounds();
  return m;
}

TEST(TexelMapTest, TexelsMapToTheirSurfacePointsAndGuttersMirrorTheIslandRim) {
  std::string error;
  // On 32², the island holds texels 8..23 on both axes; a gutter of 2 adds 6, 7, 24, 25.
  auto map = TexelMap::Bake(IslandQuad(), 0, 32, 32, 2, error);
  ASSERT_TRUE(map) << error;
  EXPECT_EQ(map->surfaceTexelCount(), 16 * 16);

  std::map<std::pair<int, int>, SurfaceTexel> byTexel;
  for (const SurfaceTexel& t : map->texels()) byTexel[{t.u, t.v}] = t;
  EXPECT_EQ(byTexel.size(), 20u * 20u);  // nothing twice, nothing beyond the gutter
  for (int v = 0; v < 32; ++v)
    for (int u = 0; u < 32; ++u) {
      SCOPED_TRACE(testing::Message() << "texel " << u << "," << v);
      const bool island = u >= 8 && u < 24 && v >= 8 && v < 24;
      const bool inGutter = !island && u >= 6 && u < 26 && v >= 6 && v < 26;
      auto it = byTexel.find({u, v});
      ASSERT_EQ(it != byTexel.end(), island || inGutter);
      if (it == byTexel.end()) continue;
      const SurfaceTexel& t = it->second;
      EXPECT_EQ((t.flags & SurfaceTexel::kGutter) != 0, inGutter);
      // A gutter texel stands for the nearest rim texel of the island.
      const int su = std::clamp(u, 8, 23), sv = std::clamp(v, 8, 23);
      EXPECT_EQ(t.sourceU, su);
      EXPECT_EQ(t.sourceV, sv);
      // Texel centre (su + 0.5) / 32 in UV maps linearly onto the quad.
      EXPECT_NEAR(t.x, ((su + 0.5f) / 32.0f - 0.25f) * 2.0f - 0.5f, 1e-5f);
      EXPECT_NEAR(t.y, ((sv + 0.5f) / 32.0f - 0.25f) * 2.0f - 0.5f, 1e-5f);
      EXPECT_NEAR(t.z, 0.0f, 1e-6f);
      EXPECT_EQ(t.nz, 127);
    }
}

TEST(TexelMapTest, BoxFacesBakeOnceEachWithOutwardNormals) {
  std::string error;
  auto map = TexelMap::Bake(Mesh::Box(), 0, 96, 96, 0, error);
  ASSERT_TRUE(map) << error;
  int perFace[6] = {};
  for (const SurfaceTexel& t : map->texels()) {
    const Vector3 n{t.nx / 127.0f, t.ny / 127.0f, t.nz / 127.0f};
    // On the unit box the point is half a metre out along its normal.
    EXPECT_NEAR(Vector3::Dot(t.position(), n), 0.5f, 1e-3f);
    const int axis = std::fabs(n.x) > 0.9f ? 0 : std::fabs(n.y) > 0.9f ? 1 : 2;
    ++perFace[axis * 2 + (n[axis] > 0)];
  }
  for (int f = 0; f < 6; ++f) EXPECT_EQ(perFace[f], perFace[0]) << "face " << f;
  EXPECT_GT(perFace[0], 32 * 48 * 8 / 10);  // a face's cell is 32 × 48 texels, 96% used
}

TEST(TexelMapTest, MeshesThatCannotBakeSayWhy) {
  Mesh noUvs = Mesh::Box();
  noUvs.uvs.clear();
  Mesh degenerateUvs = Mesh::Box();
  for (Vector2& uv : degenerateUvs.uvs) uv = {0.5f, 0.5f};
  struct Case {
    const char* what;
    const Mesh* mesh;
    int slot;
    const char* reason;
  };
  const Mesh box = Mesh::Box();
  const Case cases[] = {
      {"no UVs", &noUvs, 0, "no UVs"},
      {"a slot the mesh lacks", &box, 2, "slot 2 does not exist"},
      {"a negative slot", &box, -1, "slot -1 does not exist"},
      {"UVs of no area", &degenerateUvs, 0, "no texel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(TexelMap::Bake(*c.mesh, c.slot, 32, 32, 2, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class DensityTest : public PaintTest {};

TEST_F(DensityTest, TexelsPerUnitSetTheSizeUpToTheCap) {
  struct Case {
    const char* what;
    Vector3 scale;
    float texelsPerUnit;
    int maxResolution;
    int expected;
  };
  // Box charts: six cells of 1/3 × 1/2, 96% used each way: UV area 6 × 0.32 × 0.48.
  const double uvArea = 6 * 0.32 * 0.48;
  auto sized = [&](double surface, float density) { return static_cast<int>(std::ceil(density * std::sqrt(surface / uvArea))); };
  const Case cases[] = {
      {"unit box", {1, 1, 1}, 32, 512, sized(6, 32)},
      {"2 m box", {2, 2, 2}, 32, 512, sized(24, 32)},
      {"flat slab", {4, 0.5f, 4}, 16, 512, sized(2 * 16 + 4 * 2, 16)},
      {"a floor hits the cap", {40, 1, 40}, 32, 512, 512},
      {"tiny crate gets the floor of 8", {0.05f, 0.05f, 0.05f}, 32, 512, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = MakePaintable("Box", box, 0);
    g->transform().SetLocalScale(c.scale);
    PaintableTexture& t = TextureOf(g);
    t.texelsPerUnit = c.texelsPerUnit;
    t.maxResolution = c.maxResolution;
    EXPECT_NEAR(t.ResolutionFor(*box, g->transform().localToWorldMatrix()), c.expected, 1);
  }
}

TEST_F(DensityTest, ALevelOfDefaultSurfacesStaysSmall) {
  // A floor, four walls and forty crates and barrels at the default density.
  std::vector<GameObject*> objects;
  auto add = [&](std::shared_ptr<const Mesh> mesh, Vector3 scale) {
    GameObject* g = MakePaintable("Part", mesh, 0);
    g->transform().SetLocalScale(scale);
    objects.push_back(g);
  };
  add(box, {30, 1, 120});
  for (int i = 0; i < 4; ++i) add(box, {30, 6, 1});
  for (int i = 0; i < 40; ++i) add(i % 2 ? box : std::make_shared<Mesh>(Mesh::Cylinder()), {1.5f, 1.5f, 1.5f});
  for (GameObject* g : objects) PaintableOf(g).Activate();
  const PaintCoverage c = PaintCoverage::Measure(world);
  EXPECT_GT(c.surfaceTexels, 0);
  EXPECT_LT(c.bytes, 64u << 20) << c.bytes / (1 << 20) << " MB";
}

}  // namespace
}  // namespace meshpaint_test
