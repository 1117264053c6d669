// Brushes on baked surfaces: which texels a sphere or decal reaches, what they become, and
// the dirty rectangle the renderer uploads.
#include <cmath>

#include "PaintTestWorld.h"

namespace meshpaint_test {
namespace {

class BrushTest : public PaintTest {};

TEST_F(BrushTest, SphereReachesExactlyTheTexelsWithinItsRadius) {
  struct Case {
    const char* what;
    bool sphereMesh;
    Vector3 localCentre;  // on or in the mesh before it is placed
    float radius;         // world
  };
  const Case cases[] = {
      {"box: small splat on a face", false, {0.5f, 0.1f, 0.2f}, 0.1f},
      {"box: splat over a corner", false, {0.5f, 0.5f, 0.5f}, 0.5f},
      {"box: radius larger than the box", false, {0.1f, 0.1f, 0.0f}, 2.5f},
      {"sphere: small splat", true, {0.0f, 0.5f, 0.0f}, 0.15f},
      {"sphere: half of it", true, {0.5f, 0.0f, 0.0f}, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = MakePaintable("Target", c.sphereMesh ? sphere : box, 96);
    // Moved, turned and stretched: the map is local, the brush is world.
    g->transform().SetPositionAndRotation({0.1f, 0.0f, -0.1f}, Quaternion::Euler(10, 30, 0));
    g->transform().SetLocalScale({2.0f, 1.5f, 2.0f});
    const Vector3 centre = g->transform().TransformPoint(c.localCentre);
    PaintableOf(g).Activate();

    PaintBrush brush = Sphere(centre, c.radius);
    const StrokeResult r = PaintableOf(g).Paint(brush);
    EXPECT_GT(r.texelsWritten, 0);

    const Texture& canvas = CanvasOf(g);
    std::vector<bool> inMap(static_cast<size_t>(canvas.width()) * canvas.height(), false);
    int inside = 0;
    for (const SurfaceTexel& t : TextureOf(g).canvas()->map().texels()) {
      inMap[static_cast<size_t>(t.v) * canvas.width() + t.u] = true;
      const float d = Vector3::Distance(WorldOf(g, t), centre);
      const Rgba p = PixelOf(canvas, t.u, t.v);
      if (d < c.radius * 0.999f) {
        ++inside;
        ASSERT_EQ(p, (Rgba{255, 0, 0, 255})) << "texel " << t.u << "," << t.v << " at " << d;
      } else if (d > c.radius * 1.001f) {
        ASSERT_EQ(p, (Rgba{255, 255, 255, 255})) << "texel " << t.u << "," << t.v << " at " << d;
      }
    }
    EXPECT_GT(inside, 0);
    // Texels off the surface never change, whatever the brush covers.
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        if (inMap[static_cast<size_t>(y) * canvas.width() + x]) continue;
        ASSERT_EQ(PixelOf(canvas, x, y), (Rgba{255, 255, 255, 255})) << "off-surface texel " << x << "," << y;
      }
  }
}

TEST_F(BrushTest, SplatAcrossABoxEdgePaintsBothFacesUpToTheEdge) {
  GameObject* g = MakePaintable("Crate", box, 128);
  PaintableOf(g).Activate();
  // Centred on the edge between the +x and +y faces of the unit box.
  PaintableOf(g).Paint(Sphere({0.5f, 0.5f, 0.0f}, 0.3f));

  int paintedX = 0, paintedY = 0, edgeX = 0, edgeY = 0;
  for (const SurfaceTexel& t : TextureOf(g).canvas()->map().texels()) {
    if (t.flags & SurfaceTexel::kGutter) continue;
    const bool painted = PixelOf(CanvasOf(g), t.u, t.v) == Rgba{255, 0, 0, 255};
    if (!painted) continue;
    const Vector3 p = t.position();
    if (t.nx > 100) {
      ++paintedX;
      edgeX += p.y > 0.47f;  // the texels along the shared edge
    } else if (t.ny > 100) {
      ++paintedY;
      edgeY += p.x > 0.47f;
    } else {
      ADD_FAILURE() << "a face away from the edge took paint";
    }
  }
  EXPECT_GT(paintedX, 100);
  EXPECT_GT(paintedY, 100);
  // Both sides reach the edge itself, over the splat's width there: no seam.
  EXPECT_GT(edgeX, 5);
  EXPECT_GT(edgeY, 5);
  EXPECT_NEAR(static_cast<float>(paintedX) / paintedY, 1.0f, 0.25f);  // the edge cuts the splat in half
}

/// A shape that is opaque on its left half only (u < 0.5).
Texture LeftHalfShape() {
  Texture shape = Texture::Solid(Color::clear(), 16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) shape.SetPixel(x, y, Color::white());
  return shape;
}

TEST_F(BrushTest, DecalShapeTurnsWithTheAngleAndIsNotMirrored) {
  const Texture shape = LeftHalfShape();
  // A wall facing -z, 2 × 2 m, seen by a decal looking along +z.
  auto wall = std::make_shared<Mesh>(Mesh::Plane(4));
  struct Case {
    float angle;
    Vector3 expectedSide;  // where the painted half lies, world
  };
  const Case cases[] = {{0, {-1, 0, 0}}, {180, {1, 0, 0}}, {90, {0, -1, 0}}, {-90, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    GameObject* g = MakePaintable("Wall", wall, 96);
    g->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // plane's +y normal to -z
    g->transform().SetLocalScale({2, 1, 2});
    PaintableOf(g).Activate();
    ASSERT_LT(g->transform().TransformDirection(Vector3::up()).z, -0.99f);

    PaintBrush decal;
    decal.kind = BrushKind::Decal;
    decal.centre = {0, 0, 0};
    decal.direction = {0, 0, 1};
    decal.radius = 0.5f;
    decal.angle = c.angle;
    decal.color = Color::red();
    decal.shape = &shape;
    PaintableOf(g).Paint(decal);

    Vector3 sum;
    int painted = 0;
    for (const SurfaceTexel& t : TextureOf(g).canvas()->map().texels()) {
      if (PixelOf(CanvasOf(g), t.u, t.v).g == 255) continue;
      const Vector3 p = WorldOf(g, t);
      ASSERT_LE(std::fabs(p.x), 0.51f);
      ASSERT_LE(std::fabs(p.y), 0.51f);
      // The opaque half only, up to the texel size at the split.
      ASSERT_GT(Vector3::Dot(p, c.expectedSide), -0.03f) << p.x << "," << p.y;
      sum += p;
      ++painted;
    }
    ASSERT_GT(painted, 0);
    const Vector3 mean = sum / static_cast<float>(painted);
    EXPECT_NEAR(Vector3::Dot(mean, c.expectedSide), 0.25f, 0.03f);  // centre of a 0.5 × 1 half
  }
}

TEST_F(BrushTest, DecalPaintsOnlySurfacesFacingIt) {
  GameObject* g = MakePaintable("Crate", box, 96);
  g->transform().SetLocalScale(Vector3::one() * 0.4f);
  PaintableOf(g).Activate();
  PaintBrush decal;
  decal.kind = BrushKind::Decal;
  decal.centre = {0, 0, 0};
  decal.direction = {0, -1, 0};  // from above
  decal.radius = 0.5f;           // 1 m deep: the whole box is within reach
  decal.color = Color::red();
  PaintableOf(g).Paint(decal);

  int top = 0;
  for (const SurfaceTexel& t : TextureOf(g).canvas()->map().texels()) {
    const bool painted = PixelOf(CanvasOf(g), t.u, t.v).g != 255;
    if (t.ny > 100) {
      top += painted;
    } else {
      ASSERT_FALSE(painted) << "normal " << int(t.nx) << "," << int(t.ny) << "," << int(t.nz);
    }
  }
  EXPECT_GT(top, 0);
}

/// Source pixels that differ everywhere: (x, y) → (4x, 4y, 7, 200).
Texture Gradient(int size) {
  Texture t = Texture::Solid(Color::black(), size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = &t.mutablePixels()[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 4);
      p[2] = 7;
      p[3] = 200;
    }
  return t;
}

TEST_F(BrushTest, RevealGivesTheSourceTexel) {
  struct Case {
    const char* what;
    int sourceSize;
  };
  for (const Case& c : {Case{"same size", 64}, Case{"half size, mapped by UV", 32}}) {
    SCOPED_TRACE(c.what);
    GameObject* g = MakePaintable("Crate", box, 64);
    PaintableOf(g).Activate();
    auto source = std::make_shared<Texture>(Gradient(c.sourceSize));
    TextureOf(g).sourceTexture = source;
    PaintBrush reveal = Sphere({0, 0, 0}, 2.0f);  // the whole box
    reveal.blend = PaintBlend::Reveal;
    PaintableOf(g).Paint(reveal);

    const int scale = 64 / c.sourceSize;
    for (const SurfaceTexel& t : TextureOf(g).canvas()->map().texels()) {
      // Gutter texels show the island texel they mirror.
      ASSERT_EQ(PixelOf(CanvasOf(g), t.u, t.v), PixelOf(*source, t.sourceU / scale, t.sourceV / scale))
          << t.u << "," << t.v;
    }
  }
}

TEST_F(BrushTest, ASplatOverAnEdgeDirtiesEachIslandApart) {
  GameObject* g = MakePaintable("Crate", box, 128);
  PaintableOf(g).Activate();
  const Texture& canvas = CanvasOf(g);
  canvas.TakeDirtyRect();
  const std::vector<uint8_t> before = canvas.pixels();
  PaintBrush brush = Sphere({0.5f, 0.5f, 0.0f}, 0.2f);  // on the edge of two faces
  brush.hardness = 0.5f;
  const StrokeResult r = PaintableOf(g).Paint(brush);

  const DirtyRects& rects = canvas.dirtyRects();
  ASSERT_GE(rects.count, 2);
  int64_t rectPixels = 0;
  for (const PixelRect& d : rects) rectPixels += static_cast<int64_t>(d.width) * d.height;
  EXPECT_LT(rectPixels, static_cast<int64_t>(r.dirty.width) * r.dirty.height / 2);
  // Every changed texel is uploaded exactly once.
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const size_t i = (static_cast<size_t>(y) * canvas.width() + x) * 4;
      if (std::equal(before.begin() + i, before.begin() + i + 4, canvas.pixels().begin() + i)) continue;
      int holders = 0;
      for (const PixelRect& d : rects) holders += x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height;
      ASSERT_EQ(holders, 1) << "texel " << x << "," << y;
    }
}

TEST_F(BrushTest, DirtyRectangleIsTheBoundsOfTheChangedTexels) {
  GameObject* g = MakePaintable("Ball", sphere, 128);
  PaintableOf(g).Activate();
  const Texture& canvas = CanvasOf(g);
  canvas.TakeDirtyRect();  // the bake's own state does not matter here
  const std::vector<uint8_t> before = canvas.pixels();

  PaintBrush brush = Sphere({0.3f, 0.3f, 0.25f}, 0.2f);
  brush.hardness = 0.5f;  // a soft edge must not widen the rectangle beyond what changed
  const StrokeResult r = PaintableOf(g).Paint(brush);

  int x0 = canvas.width(), y0 = canvas.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const size_t i = (static_cast<size_t>(y) * canvas.width() + x) * 4;
      if (std::equal(before.begin() + i, before.begin() + i + 4, canvas.pixels().begin() + i)) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  ASSERT_GE(x1, 0);
  const PixelRect expected{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  for (const PixelRect& got : {r.dirty, canvas.dirtyRect()}) {
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
  }
  // A small splat uploads a small part of the texture.
  EXPECT_LT(expected.width * expected.height, canvas.width() * canvas.height() / 8);
}

TEST_F(BrushTest, SameStrokesGiveTheSamePixels) {
  std::vector<uint8_t> results[2];
  for (auto& result : results) {
    GameObject* g = MakePaintable("Ball", sphere, 64);
    PaintableOf(g).Activate();
    RandomSource random(42);
    for (int i = 0; i < 20; ++i) {
      PaintBrush b = Sphere(random.InsideUnitSphere(), random.Range(0.05f, 0.3f),
                            Color(random.Value(), random.Value(), random.Value()));
      b.hardness = 0.6f;
      b.opacity = 0.7f;
      PaintableOf(g).Paint(b);
    }
    result = CanvasOf(g).pixels();
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace meshpaint_test
