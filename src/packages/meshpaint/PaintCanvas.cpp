#include "packages/meshpaint/PaintCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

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

enum class Fill { Flat, Textured, Reveal };

/// What a stroke reads besides the texels.
struct StrokeInput {
  const LocalBrush& local;
  const PaintBrush& brush;  // opacity clamped to 0..1
  const Texture* source;    // Reveal only
  uint8_t flat[4];          // Flat: the brush colour
  float tint[4];            // Textured: what the decal texture is multiplied by
  uint8_t* pixels;
  int width, height;
};

/// What a stroke changed: the bounds of the written texels and the counts.
struct StrokeTally {
  int minU, minV, maxU, maxV;
  int64_t written = 0, newlyPainted = 0;
};

template <Fill F>
void TargetAt(const StrokeInput& in, const SurfaceTexel& t, float du, float dv, uint8_t out[4]) {
  if constexpr (F == Fill::Flat) {
    std::memcpy(out, in.flat, 4);
  } else if constexpr (F == Fill::Textured) {
    const uint8_t* texel = TexelAt(*in.brush.texture, du, dv);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(texel[k] * in.tint[k] + 0.5f);
  } else {
    const Texture& s = *in.source;
    // Same UV in the source, whatever its size; integer maths keeps equal sizes exact.
    const int x = static_cast<int>(static_cast<int64_t>(t.sourceU) * s.width() / in.width);
    const int y = static_cast<int>(static_cast<int64_t>(t.sourceV) * s.height() / in.height);
    std::memcpy(out, &s.pixels()[(static_cast<size_t>(y) * s.width() + x) * 4], 4);
  }
}

// The per-texel loop. Everything it reads per texel is copied into locals first: the
// pixel stores are byte stores, which the compiler must assume may overwrite any memory
// it would otherwise re-read.
template <BrushKind Kind, Fill F>
void StrokeRuns(const StrokeInput& in, SurfaceTexel* texels, std::span<const TexelMap::CellRun> runs,
                StrokeTally& tally) {
  const float(&m)[3][4] = in.local.toBrush;
  const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m03 = m[0][3];
  const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2], m13 = m[1][3];
  const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m23 = m[2][3];
  const float innerSquared = in.local.innerSquared, fadeScale = in.local.fadeScale;
  const float fx = in.local.facing.x, fy = in.local.facing.y, fz = in.local.facing.z;
  const float opacity = in.brush.opacity;
  const Texture* shape = in.brush.shape;
  uint8_t* const pixels = in.pixels;
  const size_t width = static_cast<size_t>(in.width);
  int minU = tally.minU, minV = tally.minV, maxU = tally.maxU, maxV = tally.maxV;
  int64_t written = 0, newlyPainted = 0;

  for (const TexelMap::CellRun& run : runs)
    for (SurfaceTexel *t = texels + run.begin, *end = texels + run.end; t != end; ++t) {
      const float bx = m00 * t->x + m01 * t->y + m02 * t->z + m03;
      const float by = m10 * t->x + m11 * t->y + m12 * t->z + m13;
      const float bz = m20 * t->x + m21 * t->y + m22 * t->z + m23;
      float reach, du = 0, dv = 0;
      if constexpr (Kind == BrushKind::Sphere) {
        const float d2 = bx * bx + by * by + bz * bz;
        if (d2 > 1.0f) continue;
        reach = d2 <= innerSquared ? 1.0f : Smooth(std::min(1.0f, (1.0f - std::sqrt(d2)) * fadeScale));
      } else {
        if (std::fabs(bx) > 1.0f || std::fabs(by) > 1.0f || std::fabs(bz) > 1.0f) continue;
        if (t->nx * fx + t->ny * fy + t->nz * fz <= 0.0f) continue;
        du = (bx + 1.0f) * 0.5f;
        dv = (by + 1.0f) * 0.5f;
        if (shape) {
          reach = TexelAt(*shape, du, dv)[3] * (1.0f / 255.0f);
        } else {
          const float d2 = bx * bx + by * by;
          if (d2 > 1.0f) continue;
          reach = d2 <= innerSquared ? 1.0f : Smooth(std::min(1.0f, (1.0f - std::sqrt(d2)) * fadeScale));
        }
      }
      const float strength = reach * opacity;
      // Too faint to change a byte: not written, so the dirty rectangle stays tight.
      const int k = static_cast<int>(strength * 256.0f + 0.5f);
      if (k <= 0) continue;
      uint8_t target[4];
      TargetAt<F>(in, *t, du, dv, target);
      uint8_t* p = pixels + (t->v * width + t->u) * 4;
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((target[i] * k + p[i] * (256 - k) + 128) >> 8);
      minU = std::min<int>(minU, t->u);
      maxU = std::max<int>(maxU, t->u);
      minV = std::min<int>(minV, t->v);
      maxV = std::max<int>(maxV, t->v);
      ++written;
      if (strength >= kPaintedStrength && !(t->flags & (SurfaceTexel::kPainted | SurfaceTexel::kGutter))) {
        t->flags |= SurfaceTexel::kPainted;
        ++newlyPainted;
      }
    }
  tally = {minU, minV, maxU, maxV, tally.written + written, tally.newlyPainted + newlyPainted};
}

template <BrushKind Kind>
void StrokeWithFill(const StrokeInput& in, SurfaceTexel* texels, std::span<const TexelMap::CellRun> runs,
                    StrokeTally& tally) {
  if (in.brush.blend == PaintBlend::Reveal) {
    StrokeRuns<Kind, Fill::Reveal>(in, texels, runs, tally);
  } else if (Kind == BrushKind::Decal && in.brush.texture) {
    StrokeRuns<Kind, Fill::Textured>(in, texels, runs, tally);
  } else {
    StrokeRuns<Kind, Fill::Flat>(in, texels, runs, tally);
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
  StrokeInput in{local, clamped, source, {}, {}, texture_->mutablePixels().data(), map_->width(), map_->height()};
  const float colour[4] = {brush.color.r, brush.color.g, brush.color.b, brush.color.a};
  for (int k = 0; k < 4; ++k) {
    in.flat[k] = ToByte(colour[k]);
    in.tint[k] = std::clamp(colour[k], 0.0f, 1.0f);
  }
  map_->FindCellRuns(local.boundsMin, local.boundsMax, runs_);
  StrokeTally c{map_->width(), map_->height(), -1, -1};
  SurfaceTexel* texels = map_->texels().data();
  if (brush.kind == BrushKind::Sphere) {
    StrokeWithFill<BrushKind::Sphere>(in, texels, runs_, c);
  } else {
    StrokeWithFill<BrushKind::Decal>(in, texels, runs_, c);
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
