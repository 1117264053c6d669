#include "engine/ui/draw/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

struct Point {
  float x = 0, y = 0;  // in the rect's normalised square, 0..1
};

constexpr float kTwoPi = 2 * Mathf::PI;

void Emit(const ScreenRect& rect, Point p, std::vector<UiVertex>& out) {
  out.push_back({rect.x + p.x * rect.width, rect.y + p.y * rect.height, p.x, p.y});
}

void EmitQuad(const ScreenRect& rect, Point lo, Point hi, std::vector<UiVertex>& out) {
  const Point a{lo.x, lo.y}, b{hi.x, lo.y}, c{hi.x, hi.y}, d{lo.x, hi.y};
  for (Point p : {a, b, c, a, c, d}) Emit(rect, p, out);
}

// Where the ray from pivot (inside the square or on its border) at angle leaves the square.
Point Boundary(Point pivot, float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  // Walls the pivot lies on give t = 0 for rays running along them; only walls ahead count.
  constexpr float kAhead = 1e-6f;
  float t = 1e9f;
  if (dx > 0 && (1 - pivot.x) / dx > kAhead) t = std::min(t, (1 - pivot.x) / dx);
  if (dx < 0 && -pivot.x / dx > kAhead) t = std::min(t, -pivot.x / dx);
  if (dy > 0 && (1 - pivot.y) / dy > kAhead) t = std::min(t, (1 - pivot.y) / dy);
  if (dy < 0 && -pivot.y / dy > kAhead) t = std::min(t, -pivot.y / dy);
  return {std::clamp(pivot.x + dx * t, 0.0f, 1.0f), std::clamp(pivot.y + dy * t, 0.0f, 1.0f)};
}

struct Radial {
  Point pivot;
  float low = 0;  // the sweep covers low .. low + range (radians, counter-clockwise from +x)
  float range = 0;
};

Radial RadialOf(FillMethod method, int origin) {
  constexpr float q = Mathf::PI / 2;
  switch (method) {
    case FillMethod::Radial90: {
      static constexpr std::array<Point, 4> corners{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
      static constexpr std::array<float, 4> lows{0, -q, 2 * q, q};
      return {corners[origin], lows[origin], q};
    }
    case FillMethod::Radial180: {
      static constexpr std::array<Point, 4> edges{{{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}};
      static constexpr std::array<float, 4> lows{0, -q, 2 * q, q};
      return {edges[origin], lows[origin], 2 * q};
    }
    default: {
      // Radial360 is given by where it starts; make that the clockwise end of the range so
      // the rule below (clockwise starts at low + range) holds for it too.
      static constexpr std::array<float, 4> starts{3 * q, 0, q, 2 * q};
      return {{0.5f, 0.5f}, starts[origin] - 4 * q, 4 * q};
    }
  }
}

void BuildRadial(const ScreenRect& rect, const ImageFill& fill, std::vector<UiVertex>& out) {
  const Radial radial = RadialOf(fill.method, fill.origin);
  const float sign = fill.clockwise ? -1.0f : 1.0f;
  const float start = fill.clockwise ? radial.low + radial.range : radial.low;
  const float sweep = fill.amount * radial.range;

  // The filled region is star-shaped around the pivot and bounded by the square between the
  // two cut rays, so a fan through the corners passed on the way is exact.
  std::array<std::pair<float, Point>, 6> boundary;
  size_t count = 0;
  boundary[count++] = {0.0f, Boundary(radial.pivot, start)};
  constexpr std::array<Point, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  constexpr float kSkip = 1e-5f;  // corners on a cut ray are already there
  for (Point c : corners) {
    if (c.x == radial.pivot.x && c.y == radial.pivot.y) continue;
    float s = (std::atan2(c.y - radial.pivot.y, c.x - radial.pivot.x) - start) * sign;
    s = std::fmod(s, kTwoPi);
    if (s < 0) s += kTwoPi;
    if (s > kSkip && s < sweep - kSkip) boundary[count++] = {s, c};
  }
  for (size_t i = 2; i < count; ++i)  // at most four corners: insertion sort by sweep angle
    for (size_t j = i; j > 1 && boundary[j].first < boundary[j - 1].first; --j) std::swap(boundary[j], boundary[j - 1]);
  boundary[count++] = {sweep, Boundary(radial.pivot, start + sign * sweep)};

  for (size_t i = 0; i + 1 < count; ++i) {
    Emit(rect, radial.pivot, out);
    Emit(rect, boundary[i].second, out);
    Emit(rect, boundary[i + 1].second, out);
  }
}

// The outline of a rounded rect grown by offset pixels (negative shrinks it), counter-
// clockwise from the bottom-left corner's arc.
constexpr int kArcSegments = 6;
void RoundedOutline(const ScreenRect& rect, float radius, float offset, std::vector<std::pair<float, float>>& out) {
  out.clear();
  if (radius <= 0) {  // square corners: the rect grown by offset
    const float x0 = rect.x - offset, y0 = rect.y - offset;
    const float x1 = rect.x + rect.width + offset, y1 = rect.y + rect.height + offset;
    out.assign({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return;
  }
  const float r = std::max(radius + offset, 0.0f);
  const std::array<std::pair<float, float>, 4> centres{{{rect.x + radius, rect.y + radius},
                                                        {rect.x + rect.width - radius, rect.y + radius},
                                                        {rect.x + rect.width - radius, rect.y + rect.height - radius},
                                                        {rect.x + radius, rect.y + rect.height - radius}}};
  for (int corner = 0; corner < 4; ++corner) {
    const float start = Mathf::PI + static_cast<float>(corner) * Mathf::PI / 2;
    for (int i = 0; i <= kArcSegments; ++i) {
      const float a = start + static_cast<float>(i) / kArcSegments * Mathf::PI / 2;
      out.push_back({centres[corner].first + std::cos(a) * r, centres[corner].second + std::sin(a) * r});
    }
  }
}

// Part of rect a Horizontal or Vertical fill keeps (in pixels), so a rounded bar rounds its
// filled end; other fills keep the whole rect.
ScreenRect FilledPart(const ScreenRect& rect, const ImageFill& fill) {
  if (fill.type == ImageType::Simple || (fill.method != FillMethod::Horizontal && fill.method != FillMethod::Vertical))
    return rect;
  const float amount = std::isnan(fill.amount) ? 0.0f : Mathf::Clamp01(fill.amount);
  const bool fromEnd = fill.origin == 1;
  if (fill.method == FillMethod::Horizontal) {
    const float w = rect.width * amount;
    return {fromEnd ? rect.x + rect.width - w : rect.x, rect.y, w, rect.height};
  }
  const float h = rect.height * amount;
  return {rect.x, fromEnd ? rect.y + rect.height - h : rect.y, rect.width, h};
}

}  // namespace

void ImageGeometry::BuildRounded(const ScreenRect& rect, const ScreenRect& uvRect, float radius, float feather,
                                 std::vector<UiVertex>& out) {
  if (!(rect.width > 0) || !(rect.height > 0) || !(uvRect.width > 0) || !(uvRect.height > 0)) return;
  radius = std::clamp(std::isnan(radius) ? 0.0f : radius, 0.0f, std::min(rect.width, rect.height) / 2);
  feather = std::clamp(std::isnan(feather) ? 0.0f : feather, 0.0f, std::min(rect.width, rect.height));
  thread_local std::vector<std::pair<float, float>> inner, outer;
  RoundedOutline(rect, radius, -feather / 2, inner);
  RoundedOutline(rect, radius, feather / 2, outer);
  const auto vertex = [&](std::pair<float, float> p, float alpha) {
    return UiVertex{p.first, p.second, (p.first - uvRect.x) / uvRect.width, (p.second - uvRect.y) / uvRect.height,
                    alpha};
  };
  const std::pair<float, float> centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
  const size_t n = inner.size();
  for (size_t i = 0; i < n; ++i) {  // the solid middle: a fan, as the shape is convex
    const size_t j = (i + 1) % n;
    out.push_back(vertex(centre, 1));
    out.push_back(vertex(inner[i], 1));
    out.push_back(vertex(inner[j], 1));
  }
  if (feather <= 0) return;
  for (size_t i = 0; i < n; ++i) {  // the soft edge: a band fading to nothing outwards
    const size_t j = (i + 1) % n;
    const UiVertex a = vertex(inner[i], 1), b = vertex(inner[j], 1), c = vertex(outer[j], 0), d = vertex(outer[i], 0);
    for (const UiVertex& v : {a, b, c, a, c, d}) out.push_back(v);
  }
}

ImageFill ImageFill::Of(const Image& image) {
  return {image.type, image.fillMethod, image.fillOriginIndex(), image.fillClockwise, image.fillAmount()};
}

ScreenRect ImageGeometry::FitRect(const ScreenRect& rect, bool preserveAspect, float spriteWidth, float spriteHeight) {
  if (!preserveAspect || !(spriteWidth > 0) || !(spriteHeight > 0) || rect.width <= 0 || rect.height <= 0) return rect;
  const float scale = std::min(rect.width / spriteWidth, rect.height / spriteHeight);
  const float w = spriteWidth * scale, h = spriteHeight * scale;
  return {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
}

void ImageGeometry::Build(const ScreenRect& rect, const ImageFill& fill, std::vector<UiVertex>& out) {
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  const float amount = std::isnan(fill.amount) ? 0.0f : Mathf::Clamp01(fill.amount);
  if (fill.type == ImageType::Simple || amount >= 1) {
    EmitQuad(rect, {0, 0}, {1, 1}, out);
    return;
  }
  if (amount <= 0) return;
  ImageFill f = fill;
  f.amount = amount;
  const int origins = f.method == FillMethod::Horizontal || f.method == FillMethod::Vertical ? 2 : 4;
  if (f.origin < 0 || f.origin >= origins) f.origin = 0;
  switch (f.method) {
    case FillMethod::Horizontal:
      if (f.origin == 0)
        EmitQuad(rect, {0, 0}, {amount, 1}, out);
      else
        EmitQuad(rect, {1 - amount, 0}, {1, 1}, out);
      break;
    case FillMethod::Vertical:
      if (f.origin == 0)
        EmitQuad(rect, {0, 0}, {1, amount}, out);
      else
        EmitQuad(rect, {0, 1 - amount}, {1, 1}, out);
      break;
    default:
      BuildRadial(rect, f, out);
      break;
  }
}

void ImageGeometry::Build(const Image& image, const ScreenRect& rect, float spriteWidth, float spriteHeight,
                          std::vector<UiVertex>& out, float pixelsPerUnit) {
  const ScreenRect fitted = FitRect(rect, image.preserveAspect, spriteWidth, spriteHeight);
  const ImageFill fill = ImageFill::Of(image);
  const bool roundable = fill.type == ImageType::Simple || fill.method == FillMethod::Horizontal ||
                         fill.method == FillMethod::Vertical || fill.amount >= 1;
  if (image.cornerRadius > 0 && roundable) {
    BuildRounded(FilledPart(fitted, fill), fitted, image.cornerRadius * pixelsPerUnit, kFeatherPixels, out);
    return;
  }
  Build(fitted, fill, out);
}

}  // namespace engine
