#include "packages/meshpaint/PaintCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace packages {

using namespace engine;

namespace {

constexpr float kPaintedStrength = 0.5f;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// The texel of texture under (u, v) in [0, 1]² (nearest; decal shapes are small).
const uint8_t* TexelAt(const Texture& t, float u, float v) {
  const int x = std::min(static_cast<int>(u * static_cast<float>(t.width())), t.width() - 1);
  const int y = std::min(static_cast<int>(v * static_cast<float>(t.height())), t.height() - 1);
  return &t.pixels()[(static_cast<size_t>(std::max(y, 0)) * t.width() + std::max(x, 0)) * 4];
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

/// Strength from a squared brush-unit distance inside the reach (falloff beyond inner).
float Falloff(const LocalBrush& b, float d2) {
  if (d2 <= b.innerSquared) return 1.0f;
  return Smooth(std::min(1.0f, (1.0f - std::sqrt(d2)) * b.fadeScale));
}

enum class Fill { Flat, Textured, Reveal };

struct StrokeContext {
  const LocalBrush& local;
  const PaintBrush& brush;
  const Texture* source;  // Reveal only
  uint8_t flat[4];        // Flat: the brush colour
  float colour[4];        // Textured: the tint of the decal texture
  uint8_t* pixels;
  int width, height;
  int minU, minV, maxU, maxV;
  int64_t written = 0, newlyPainted = 0;
};

/// Brush-unit strength at texel t, or 0 when out of reach; du, dv: the decal square's UV.
template <BrushKind Kind>
float StrengthAt(const StrokeContext& c, const SurfaceTexel& t, float& du, float& dv) {
  const float(&m)[3][4] = c.local.toBrush;
  const float bx = m[0][0] * t.x + m[0][1] * t.y + m[0][2] * t.z + m[0][3];
  const float by = m[1][0] * t.x + m[1][1] * t.y + m[1][2] * t.z + m[1][3];
  const float bz = m[2][0] * t.x + m[2][1] * t.y + m[2][2] * t.z + m[2][3];
  if constexpr (Kind == BrushKind::Sphere) {
    const float d2 = bx * bx + by * by + bz * bz;
    return d2 > 1.0f ? 0.0f : Falloff(c.local, d2);
  } else {
    if (std::fabs(bx) > 1.0f || std::fabs(by) > 1.0f || std::fabs(bz) > 1.0f) return 0.0f;
    const Vector3 f = c.local.facing;
    if (t.nx * f.x + t.ny * f.y + t.nz * f.z <= 0.0f) return 0.0f;
    du = (bx + 1.0f) * 0.5f;
    dv = (by + 1.0f) * 0.5f;
    if (c.brush.shape) return TexelAt(*c.brush.shape, du, dv)[3] * (1.0f / 255.0f);
    const float d2 = bx * bx + by * by;
    return d2 > 1.0f ? 0.0f : Falloff(c.local, d2);
  }
}

template <Fill F>
void TargetAt(const StrokeContext& c, const SurfaceTexel& t, float du, float dv, uint8_t out[4]) {
  if constexpr (F == Fill::Flat) {
    std::memcpy(out, c.flat, 4);
  } else if constexpr (F == Fill::Textured) {
    const uint8_t* texel = TexelAt(*c.brush.texture, du, dv);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(std::lround(texel[k] * c.colour[k]));
  } else {
    const Texture& s = *c.source;
    // Same UV in the source, whatever its size; integer maths keeps equal sizes exact.
    const int x = static_cast<int>(static_cast<int64_t>(t.sourceU) * s.width() / c.width);
    const int y = static_cast<int>(static_cast<int64_t>(t.sourceV) * s.height() / c.height);
    std::memcpy(out, &s.pixels()[(static_cast<size_t>(y) * s.width() + x) * 4], 4);
  }
}


template <BrushKind Kind, Fill F>
void Stroke(StrokeContext& c, TexelMap& map) {
  map.ForEachCellRun(c.local.boundsMin, c.local.boundsMax, [&c](SurfaceTexel* t, SurfaceTexel* end) {
    for (; t != end; ++t) {
      float du = 0, dv = 0;
      const float strength = StrengthAt<Kind>(c, *t, du, dv) * c.brush.opacity;
      // Too faint to change a byte: not written, so the dirty rectangle stays tight.
      const int k = static_cast<int>(strength * 256.0f + 0.5f);
      if (k <= 0) continue;
      uint8_t target[4];
      TargetAt<F>(c, *t, du, dv, target);
      uint8_t* p = c.pixels + (static_cast<size_t>(t->v) * c.width + t->u) * 4;
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((target[i] * k + p[i] * (256 - k) + 128) >> 8);
      c.minU = std::min<int>(c.minU, t->u);
      c.maxU = std::max<int>(c.maxU, t->u);
      c.minV = std::min<int>(c.minV, t->v);
      c.maxV = std::max<int>(c.maxV, t->v);
      ++c.written;
      if (strength >= kPaintedStrength && !(t->flags & (SurfaceTexel::kPainted | SurfaceTexel::kGutter))) {
        t->flags |= SurfaceTexel::kPainted;
        ++c.newlyPainted;
      }
    }
  });
}

template <BrushKind Kind>
void StrokeWithFill(StrokeContext& c, TexelMap& map) {
  if (c.brush.blend == PaintBlend::Reveal) {
    Stroke<Kind, Fill::Reveal>(c, map);
  } else if (Kind == BrushKind::Decal && c.brush.texture) {
    Stroke<Kind, Fill::Textured>(c, map);
  } else {
    Stroke<Kind, Fill::Flat>(c, map);
  }
}

}  // namespace

std::unique_ptr<PaintCanvas> PaintCanvas::Create(std::unique_ptr<TexelMap> map, const Texture* initial, Color tint) {
  auto canvas = std::unique_ptr<PaintCanvas>(new PaintCanvas());
  const int w = map->width(), h = map->height();
  canvas->texture_ = std::make_shared<Texture>(Texture::Solid(tint, w, h));
  if (initial && initial->width() > 0 && initial->height() > 0) {
    std::vector<uint8_t>& px = canvas->texture_->mutablePixels();
    const float tintBytes[4] = {tint.r, tint.g, tint.b, tint.a};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int sx = static_cast<int>(static_cast<int64_t>(x) * initial->width() / w);
        const int sy = static_cast<int>(static_cast<int64_t>(y) * initial->height() / h);
        const uint8_t* from = &initial->pixels()[(static_cast<size_t>(sy) * initial->width() + sx) * 4];
        uint8_t* to = &px[(static_cast<size_t>(y) * w + x) * 4];
        for (int k = 0; k < 4; ++k) to[k] = ToByte(from[k] / 255.0f * tintBytes[k]);
      }
  }
  canvas->map_ = std::move(map);
  return canvas;
}

StrokeResult PaintCanvas::Apply(const PaintBrush& brush, const Matrix4x4& localToWorld, const Texture* source) {
  StrokeResult result;
  if (brush.blend == PaintBlend::Reveal && (!source || source->width() < 1 || source->height() < 1)) return result;
  if (!(brush.opacity > 0.0f)) return result;
  const LocalBrush local = MakeLocalBrush(brush, localToWorld);
  if (!local.valid) return result;

  PaintBrush clamped = brush;
  clamped.opacity = std::min(brush.opacity, 1.0f);
  StrokeContext c{local, clamped, source, {}, {}, texture_->mutablePixels().data(), map_->width(), map_->height(),
                  map_->width(), map_->height(), -1, -1};
  const Color& col = brush.color;
  const float colour[4] = {col.r, col.g, col.b, col.a};
  for (int k = 0; k < 4; ++k) {
    c.flat[k] = ToByte(colour[k]);
    c.colour[k] = std::clamp(colour[k], 0.0f, 1.0f);
  }
  if (brush.kind == BrushKind::Sphere) {
    StrokeWithFill<BrushKind::Sphere>(c, *map_);
  } else {
    StrokeWithFill<BrushKind::Decal>(c, *map_);
  }
  if (c.written == 0) return result;
  result.dirty = {c.minU, c.minV, c.maxU - c.minU + 1, c.maxV - c.minV + 1};
  result.texelsWritten = c.written;
  result.newlyPainted = c.newlyPainted;
  painted_ += c.newlyPainted;
  texture_->MarkDirty(result.dirty);
  return result;
}

float PaintCanvas::paintedFraction() const {
  const int64_t surface = map_->surfaceTexelCount();
  return surface > 0 ? static_cast<float>(static_cast<double>(painted_) / static_cast<double>(surface)) : 0.0f;
}

size_t PaintCanvas::memoryBytes() const { return texture_->pixels().capacity() + map_->memoryBytes(); }

}  // namespace packages
