/*
 * Describes a set of icons as signed distances: negative inside a shape, zero on its outline,
 * positive outside, in a frame centred on the origin with y up and every drawing within -1 to 1.
 * IconShapes::At picks a shape by icon and builds it from a few primitives, joined with min, cut
 * with max and thickened by subtracting. Each result pairs the distance to the body with the
 * distance to a second, inner shape, or 1 (outside) where the icon has none. Nothing is kept
 * between calls, so points can be evaluated in any order.
 */
#include "engine/render/IconShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct P {
  float x, y;
};

// Turns the point clockwise for positive degrees, so a shape measured at the turned point appears
// turned counter-clockwise.
P Rotate(P p, float degrees) {
  const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

float Circle(P p, P centre, float r) { return std::hypot(p.x - centre.x, p.y - centre.y) - r; }

// A box of half size (hx, hy) with corners rounded by r, centred at c, turned by degrees.
float Box(P p, P c, float hx, float hy, float r = 0, float degrees = 0) {
  P q = Rotate({p.x - c.x, p.y - c.y}, degrees);
  // The rounding is taken out of the half sizes and added back by the final - r, so the outer size
  // stays hx by hy; r must not exceed either. With hx 0.16, hy 0.7, r 0.08, a point 0.26 to the
  // right gives dx 0.18 and a distance of 0.18 - 0.08 = 0.1.
  const float dx = std::abs(q.x) - hx + r, dy = std::abs(q.y) - hy + r;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - r;
}

// A segment a-b thickened to radius r.
float Capsule(P p, P a, P b, float r) {
  const float ux = b.x - a.x, uy = b.y - a.y;
  // The nearest point of the segment, as a fraction from a to b. The ends must differ: equal ones
  // give 0 / 0.
  const float t = std::clamp(((p.x - a.x) * ux + (p.y - a.y) * uy) / (ux * ux + uy * uy), 0.0f, 1.0f);
  return std::hypot(p.x - a.x - ux * t, p.y - a.y - uy * t) - r;
}

// A triangle's signed distance, whichever way round its corners are given.
float Triangle(P p, P a, P b, P c) {
  const std::array<P, 3> v{a, b, c};
  // Flips the edge tests below for corners given clockwise, so that inside means the same side for
  // both orders.
  const float winding = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) >= 0 ? 1.0f : -1.0f;
  bool inside = true;
  float best = 1e9f;
  for (int i = 0; i < 3; ++i) {
    const P e0 = v[i], e1 = v[(i + 1) % 3];
    const float ex = e1.x - e0.x, ey = e1.y - e0.y, wx = p.x - e0.x, wy = p.y - e0.y;
    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
    if ((ex * wy - ey * wx) * winding < 0) inside = false;
  }
  return inside ? -best : best;
}

float Union(float a, float b) { return std::min(a, b); }
// Thickness counts to each side of the outline: radius 0.68 with 0.06 covers 0.62 to 0.74.
float Ring(float d, float thickness) { return std::abs(d) - thickness; }

IconDistance CoinAt(P p) {
  const float body = Circle(p, {0, 0}, 0.9f);
  const float rim = Ring(Circle(p, {0, 0}, 0.68f), 0.06f);
  const float mark = Box(p, {0, 0}, 0.11f, 0.36f, 0.1f);
  return {body, Union(rim, mark)};
}

IconDistance RestartAt(P p) {
  // An open ring from the top, turning clockwise, with its arrow head at the gap.
  const float angle = std::atan2(p.x, p.y);  // 0 at the top, clockwise positive
  float arc = Ring(Circle(p, {0, 0}, 0.58f), 0.13f);
  // Cuts the gap, in radians, by declaring its points outside; the cut ends are therefore hard
  // steps, not distances.
  if (angle > -0.55f && angle < 0.35f) arc = 1;
  const P tip = Rotate({0, 0.58f}, -20);
  const float head =
      Triangle(p, {tip.x - 0.02f, tip.y + 0.32f}, {tip.x - 0.02f, tip.y - 0.32f}, {tip.x + 0.34f, tip.y});
  return {Union(arc, head), 1};
}

IconDistance SettingsAt(P p) {
  float gear = Circle(p, {0, 0}, 0.6f);
  // Each box runs through the centre and forms two opposite teeth, so i and i + 4 coincide and
  // eight teeth result.
  for (int i = 0; i < 8; ++i)
    gear = Union(gear, Box(p, {0, 0}, 0.16f, 0.86f, 0.06f, static_cast<float>(i) * 22.5f * 2));
  return {gear, Circle(p, {0, 0}, 0.26f)};
}

IconDistance HomeAt(P p) {
  const float roof = Triangle(p, {-0.9f, 0.05f}, {0.9f, 0.05f}, {0, 0.85f});
  const float walls = Box(p, {0, -0.4f}, 0.62f, 0.47f, 0.06f);
  // The door's lower edge, -0.56 - 0.31 = -0.87, is level with that of the walls; move them
  // together.
  return {Union(roof, walls), Box(p, {0, -0.56f}, 0.17f, 0.31f, 0.05f)};
}

IconDistance GiftAt(P p) {
  const float box = Box(p, {0, -0.3f}, 0.7f, 0.55f, 0.06f);
  const float lid = Box(p, {0, 0.33f}, 0.82f, 0.15f, 0.05f);
  const float bow = Union(Circle(p, {-0.24f, 0.64f}, 0.2f), Circle(p, {0.24f, 0.64f}, 0.2f));
  const float ribbon = Union(Box(p, {0, -0.1f}, 0.12f, 0.6f), Box(p, {0, 0.33f}, 0.82f, 0.05f));
  return {Union(Union(box, lid), bow), ribbon};
}

IconDistance BossAt(P p) {
  const float cranium = Circle(p, {0, 0.12f}, 0.72f);
  const float jaw = Box(p, {0, -0.58f}, 0.4f, 0.3f, 0.12f);
  const float eyes = Union(Circle(p, {-0.28f, 0.06f}, 0.19f), Circle(p, {0.28f, 0.06f}, 0.19f));
  const float nose = Triangle(p, {-0.09f, -0.3f}, {0.09f, -0.3f}, {0, -0.12f});
  const float teeth = Union(Box(p, {-0.13f, -0.68f}, 0.035f, 0.16f), Box(p, {0.13f, -0.68f}, 0.035f, 0.16f));
  return {Union(cranium, jaw), Union(Union(eyes, nose), teeth)};
}

IconDistance WeaponAt(P p) {
  const float slide = Box(p, {0.05f, 0.32f}, 0.78f, 0.2f, 0.06f);
  const float grip = Box(p, {-0.42f, -0.22f}, 0.17f, 0.46f, 0.07f, -16);
  const float guard = Ring(Circle(p, {-0.06f, -0.03f}, 0.18f), 0.05f);
  // Intersecting with the half-plane y <= 0.1 drops the top of the ring.
  const float guardHalf = std::max(guard, p.y - 0.1f);
  return {Union(Union(slide, grip), guardHalf), Box(p, {0.6f, 0.32f}, 0.12f, 0.05f)};
}

IconDistance LockAt(P p) {
  // Keeps only the ring above y = 0.2; the two capsules continue its ends down into the body,
  // matching its radius 0.38 and thickness 0.1.
  const float shackle = std::max(Ring(Circle(p, {0, 0.22f}, 0.38f), 0.1f), -(p.y - 0.2f));
  const float body = Box(p, {0, -0.35f}, 0.62f, 0.5f, 0.1f);
  return {Union(Union(shackle, Union(Capsule(p, {-0.38f, 0.22f}, {-0.38f, 0.0f}, 0.1f),
                                     Capsule(p, {0.38f, 0.22f}, {0.38f, 0.0f}, 0.1f))),
                body),
          Union(Circle(p, {0, -0.28f}, 0.12f), Box(p, {0, -0.48f}, 0.05f, 0.17f))};
}

IconDistance StarAt(P p) {
  // Five points: the angle to the nearest spike folds the star into one wedge.
  const float angle = std::atan2(p.x, p.y);
  const float sector = 2 * kPi / 5;
  // The offset from the nearest spike, within half a sector: 80 degrees gives (80 + 36) mod 72 -
  // 36 = 8. The abs matters because fmod keeps the sign of its first argument; it is allowed since
  // the star is symmetric left to right.
  const float a = std::fmod(std::abs(angle) + sector / 2, sector) - sector / 2;
  const float r = std::hypot(p.x, p.y);
  const P q{r * std::sin(std::abs(a)), r * std::cos(a)};
  const float d = Triangle(q, {0, 0.92f}, {0, 0}, {0.28f, 0.32f});
  return {std::min(d, Circle(p, {0, 0}, 0.36f)), 1};
}

// Find casts an index in this list straight to Icon, so the order must match the enum's values.
constexpr std::array<std::string_view, 13> kNames{"coin", "menu", "restart", "pause",  "settings", "play", "close",
                                                  "home", "gift", "boss",    "weapon", "lock",     "star"};

}  // namespace

// The match is exact, including case: "Coin" gives nullopt.
std::optional<Icon> IconShapes::Find(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Icon>(i);
  return std::nullopt;
}

std::span<const std::string_view> IconShapes::Names() { return kNames; }

IconDistance IconShapes::At(Icon icon, float x, float y) {
  const P p{x, y};
  switch (icon) {
    case Icon::Coin:
      return CoinAt(p);
    case Icon::Menu: {
      float bars = 1;
      // A rounding equal to the half height gives the bars fully round ends.
      for (float row : {-0.5f, 0.0f, 0.5f}) bars = Union(bars, Box(p, {0, row}, 0.78f, 0.12f, 0.12f));
      return {bars, 1};
    }
    case Icon::Restart:
      return RestartAt(p);
    case Icon::Pause:
      return {Union(Box(p, {-0.3f, 0}, 0.16f, 0.7f, 0.08f), Box(p, {0.3f, 0}, 0.16f, 0.7f, 0.08f)), 1};
    case Icon::Settings:
      return SettingsAt(p);
    case Icon::Play:
      // Subtracting 0.06 grows the triangle and rounds its corners, so the right one reaches x =
      // 0.81.
      return {Triangle(p, {-0.5f, 0.72f}, {-0.5f, -0.72f}, {0.75f, 0}) - 0.06f, 1};
    case Icon::Close:
      return {Union(Capsule(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.14f), Capsule(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.14f)),
              1};
    case Icon::Home:
      return HomeAt(p);
    case Icon::Gift:
      return GiftAt(p);
    case Icon::Boss:
      return BossAt(p);
    case Icon::Weapon:
      return WeaponAt(p);
    case Icon::Lock:
      return LockAt(p);
    case Icon::Star:
      return StarAt(p);
  }
  return {};
}

}  // namespace engine
