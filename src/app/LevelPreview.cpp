/*
 * Rasterises a level into an RGB buffer in memory and saves it as a PNG. Write first collects the
 * platform footprints and the route to find the world area, sizes a Canvas from it, then paints
 * surfaces, traps, coins, route legs, waypoints and enemies in that order. Canvas owns the pixels
 * and the mapping from world x/z to pixels; Quad, Disc and Line take world positions and end in
 * Put, which clips. There is no blending or depth test, so the order of the calls alone decides
 * what stays visible.
 */
#include "app/LevelPreview.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/TagManager.h"
#include "common/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "level/GameLevel.h"
#include "traps/MinigunTowerController.h"
#include "traps/TrapsActivator.h"
#include "traps/ZodoziBarrelTrap.h"
#include "weapons/Coin.h"

namespace app {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Leg colours by movement type, in WaypointType order.
constexpr std::array<Rgb, 8> kLegColours{{{170, 90, 230},   // Sit
                                          {80, 220, 100},   // Walk
                                          {255, 220, 40},   // Jump
                                          {60, 220, 230},   // Slide
                                          {255, 255, 255},  // Run
                                          {70, 130, 255},   // Fly
                                          {240, 60, 60},    // Fall
                                          {240, 70, 220}}};  // WallRun
constexpr Rgb kBackground{28, 32, 40}, kEnemy{235, 50, 50}, kTrap{255, 150, 30}, kCoin{255, 200, 30};
// kMaxSide includes the margin on both sides, which leaves 852 pixels for the level.
constexpr int kMaxSide = 900, kMargin = 24;

// A box's footprint: its world corners seen from above, and the height of its top.
struct Footprint {
  // Listed in order around the rectangle: Quad joins each corner to the next, so a crossed order
  // would break its inside test.
  std::array<engine::Vector3, 4> corners;
  float top = 0;
  bool ground = false;
};

class Canvas {
 public:
  Canvas(float minX, float minZ, float maxX, float maxZ) : minX_(minX), minZ_(minZ) {
    const float span = std::max({maxX - minX, maxZ - minZ, 1.0f});
    // Pixels per metre: a span of 100 gives 8.52 and a longer side of about 900 pixels with
    // margins. The clamp wins at the extremes: spans above 213 stay at 4 and make the picture
    // larger than kMaxSide, spans below 21.3 stay at 40 and make it smaller.
    scale_ = std::clamp((kMaxSide - 2 * kMargin) / span, 4.0f, 40.0f);
    width_ = static_cast<int>((maxX - minX) * scale_) + 2 * kMargin;
    height_ = static_cast<int>((maxZ - minZ) * scale_) + 2 * kMargin;
    pixels_.assign(static_cast<size_t>(width_) * height_ * 3, 0);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Put(x, y, kBackground);
  }

  float PixelX(float x) const { return kMargin + (x - minX_) * scale_; }
  // Image rows count downwards, so z is flipped: minZ lands 24 pixels above the bottom row.
  float PixelY(float z) const { return height_ - 1 - (kMargin + (z - minZ_) * scale_); }

  void Put(int x, int y, Rgb c) {
    // Marks may reach past the edge, since the canvas is sized from surfaces and waypoints only.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }

  // A convex quad given in world x/z, filled.
  void Quad(const std::array<engine::Vector3, 4>& c, Rgb colour) {
    std::array<float, 4> px, py;
    for (int i = 0; i < 4; ++i) px[i] = PixelX(c[i].x), py[i] = PixelY(c[i].z);
    const int x0 = static_cast<int>(std::floor(*std::min_element(px.begin(), px.end())));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(px.begin(), px.end())));
    const int y0 = static_cast<int>(std::floor(*std::min_element(py.begin(), py.end())));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(py.begin(), py.end())));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // A pixel centre is inside when no two edges see it on opposite sides. Accepting
        // all-positive or all-negative products lets either winding work, and a zero product,
        // exactly on an edge, does not exclude the pixel.
        bool pos = false, neg = false;
        for (int i = 0; i < 4; ++i) {
          const int j = (i + 1) % 4;
          const float cross = (px[j] - px[i]) * (y + 0.5f - py[i]) - (py[j] - py[i]) * (x + 0.5f - px[i]);
          pos |= cross > 0, neg |= cross < 0;
        }
        if (!(pos && neg)) Put(x, y, colour);
      }
  }

  void Disc(engine::Vector3 at, float radiusMetres, Rgb colour) {
    // The floor of 2 pixels keeps small marks visible: a coin of radius 0.25 at 4 pixels per metre
    // would otherwise get 1.
    const float cx = PixelX(at.x), cy = PixelY(at.z), r = std::max(2.0f, radiusMetres * scale_);
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(x, y, colour);
  }

  void Line(engine::Vector3 a, engine::Vector3 b, Rgb colour, int thickness, bool dashed) {
    const float ax = PixelX(a.x), ay = PixelY(a.z), bx = PixelX(b.x), by = PixelY(b.z);
    // About one step per pixel of length avoids gaps; the minimum of 1 protects the division when
    // both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::hypot(bx - ax, by - ay)));
    for (int i = 0; i <= steps; ++i) {
      // Steps 0 to 5 are drawn, 6 to 11 skipped, and so on.
      if (dashed && (i / 6) % 2) continue;
      const float t = static_cast<float>(i) / steps;
      const int x = static_cast<int>(ax + (bx - ax) * t), y = static_cast<int>(ay + (by - ay) * t);
      // Integer division gives offsets -1 to 1 for thickness 3 and a single pixel for thickness 1.
      for (int dy = -thickness / 2; dy <= thickness / 2; ++dy)
        for (int dx = -thickness / 2; dx <= thickness / 2; ++dx) Put(x + dx, y + dy, colour);
    }
  }

  bool Save(const std::string& file) const {
    return stbi_write_png(file.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
  }

 private:
  float minX_, minZ_, scale_ = 10;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Takes the top face of each mesh's local bounds and moves its corners to the world, so a turned
// platform keeps its turned outline, while a mesh that is not a box is drawn as its bounding box.
std::vector<Footprint> Footprints(const engine::GameObject& platforms) {
  std::vector<engine::MeshRenderer*> renderers;
  platforms.GetComponentsInChildren(renderers);
  std::vector<Footprint> out;
  for (const engine::MeshRenderer* r : renderers) {
    if (!r->mesh || !r->gameObject().activeInHierarchy()) continue;
    const engine::Bounds& b = r->mesh->bounds();
    const engine::Matrix4x4& m = r->transform().localToWorldMatrix();
    Footprint f;
    const engine::Vector3 lo = b.min(), hi = b.max();
    const std::array<engine::Vector3, 4> local{{{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}};
    f.top = -1e9f;
    for (int i = 0; i < 4; ++i) {
      f.corners[i] = m.MultiplyPoint3x4(local[i]);
      f.top = std::max(f.top, f.corners[i].y);
    }
    f.ground = r->gameObject().CompareTag(game::TagManager::TagGround);
    out.push_back(f);
  }
  // Lower surfaces first, so what stands higher is drawn over them.
  std::sort(out.begin(), out.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
  return out;
}

Rgb SurfaceColour(const Footprint& f) {
  // Height 0 gives 110 and each metre adds 14, so a top at 5 gives 180. The cap of 230 leaves room
  // for the 10 added to blue without wrapping the byte.
  const auto shade = static_cast<uint8_t>(std::clamp(110 + static_cast<int>(f.top * 14), 70, 230));
  return f.ground ? Rgb{shade, shade, static_cast<uint8_t>(shade + 10)}
                  : Rgb{static_cast<uint8_t>(shade / 2), static_cast<uint8_t>(shade / 2 + 10), static_cast<uint8_t>(shade / 2 + 30)};
}

template <class T>
void DrawMarks(const engine::GameObject& root, Canvas& canvas, float radius, Rgb colour) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found);
  for (const T* c : found) canvas.Disc(c->transform().position(), radius, colour);
}

}  // namespace

bool LevelPreview::Write(const game::GameLevel& level, const std::string& file, std::string& why) {
  const engine::GameObject* platforms = level.PlatformsParent();
  std::vector<Footprint> surfaces = platforms ? Footprints(*platforms) : std::vector<Footprint>{};
  const game::WaypointList& route = *level.waypoints;
  float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
  const auto extend = [&](engine::Vector3 p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  };
  for (const Footprint& f : surfaces)
    for (const engine::Vector3& c : f.corners) extend(c);
  for (const auto& w : route)
    if (w) extend(w->transform().position());
  // Still inverted means there was neither a surface nor a waypoint; the area shrinks to the
  // origin and the picture to its margins, 48 by 48 pixels.
  if (minX > maxX) minX = maxX = minZ = maxZ = 0;

  Canvas canvas(minX, minZ, maxX, maxZ);
  for (const Footprint& f : surfaces) canvas.Quad(f.corners, SurfaceColour(f));
  DrawMarks<game::TrapsActivator>(level.gameObject(), canvas, 0.45f, kTrap);
  DrawMarks<game::ZodoziBarrelTrap>(level.gameObject(), canvas, 0.45f, kTrap);
  DrawMarks<game::MinigunTowerController>(level.gameObject(), canvas, 0.6f, kTrap);
  DrawMarks<game::Coin>(level.gameObject(), canvas, 0.25f, kCoin);
  for (size_t i = 1; i < route.size(); ++i) {
    const game::Waypoint* from = route[i - 1].get();
    const game::Waypoint* to = route[i].get();
    // An empty waypoint reference drops the legs on both sides of it; the gap is not bridged.
    if (!from || !to) continue;
    // Keeps an unexpected enum value inside the eight-entry colour table.
    const int type = std::clamp(static_cast<int>(to->wayPointType), 0, 7);
    canvas.Line(from->transform().position(), to->transform().position(), kLegColours[type], 3,
                to->wayPointType == game::WaypointType::Jump);
  }
  for (const auto& w : route) {
    if (!w) continue;
    canvas.Disc(w->transform().position(), 0.3f, {255, 255, 255});
    for (const auto& e : w->enemies)
      if (const game::EnemyBase* enemy = e.get()) {
        // The line goes first so that the enemy's disc covers its end.
        canvas.Line(enemy->transform().position(), w->transform().position(), {150, 40, 40}, 1, false);
        canvas.Disc(enemy->transform().position(), 0.4f, kEnemy);
      }
  }
  // Adds enemies that no waypoint refers to; those already drawn get the same disc again in the
  // same place.
  for (const auto& e : level.enemies)
    if (const game::EnemyBase* enemy = e.get()) canvas.Disc(enemy->transform().position(), 0.4f, kEnemy);
  if (canvas.Save(file)) return true;
  why = "could not write " + file;
  return false;
}

}  // namespace app
