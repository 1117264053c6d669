#include "packages/meshpaint/PaintCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace packages {

using namespace engine;

namespace {

constexpr float kPaintedStrength = 0.5f;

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

/// Inclusive texel bounds.
struct TexelBounds {
  int minU, minV, maxU, maxV;
  engine::PixelRect rect() const { return {minU, minV, maxU - minU + 1, maxV - minV + 1}; }
};

// A stroke over a mesh edge writes two UV islands: bounds are kept per piece, a texel going
// to the piece it lies within kPieceReach texels of, so each island gets its own rectangle.
constexpr int kPieces = 8;
constexpr int kPieceReach = 4;

/// What a stroke changed: the bounds of the written texels, in pieces, and the counts.
struct StrokeTally {
  TexelBounds pieces[kPieces];
  int pieceCount = 0;
  int64_t written = 0, newlyPainted = 0;
};

bool Near(const TexelBounds& b, int u, int v) {
  return u >= b.minU - kPieceReach && u <= b.maxU + kPieceReach && v >= b.minV - kPieceReach &&
         v <= b.maxV + kPieceReach;
}

int64_t GrownArea(const TexelBounds& b, int u, int v) {
  return static_cast<int64_t>(std::max(b.maxU, u) - std::min(b.minU, u) + 1) *
         (std::max(b.maxV, v) - std::min(b.minV, v) + 1);
}

/// The piece for a texel near none of current's bounds: one it is near, else a new one,
/// else (all taken) the one it grows least.
int PieceFor(StrokeTally& tally, int u, int v) {
  for (int i = 0; i < tally.pieceCount; ++i)
    if (Near(tally.pieces[i], u, v)) return i;
  if (tally.pieceCount < kPieces) {
    tally.pieces[tally.pieceCount] = {u, v, u, v};
    return tally.pieceCount++;
  }
  int best = 0;
  for (int i = 1; i < kPieces; ++i)
    if (GrownArea(tally.pieces[i], u, v) < GrownArea(tally.pieces[best], u, v)) best = i;
  return best;
}

uint32_t LoadPixel(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

/// (target × k + pixel × (256 − k) + 128) >> 8 on each byte, k in 0..256: two bytes at a
/// time in 16-bit lanes, which cannot carry (255 × 256 + 128 < 65536).
uint32_t Blend(uint32_t target, uint32_t pixel, uint32_t k) {
  const uint32_t keep = 256 - k;
  const uint32_t evens = ((target & 0x00FF00FFu) * k + (pixel & 0x00FF00FFu) * keep + 0x00800080u) >> 8;
  const uint32_t odds = ((target >> 8) & 0x00FF00FFu) * k + ((pixel >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
  return (evens & 0x00FF00FFu) | (odds & 0xFF00FF00u);
}

/// The four target bytes of a texel, as LoadPixel packs them.
template <Fill F>
uint32_t TargetAt(const StrokeInput& in, const TexelDetail& t, float du, float dv) {
  if constexpr (F == Fill::Flat) {
    return LoadPixel(in.flat);
  } else if constexpr (F == Fill::Textured) {
    const uint8_t* texel = TexelAt(*in.brush.texture, du, dv);
    uint8_t out[4];
    for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(texel[c] * in.tint[c] + 0.5f);
    return LoadPixel(out);
  } else {
    const Texture& s = *in.source;
    // Same UV in the source, whatever its size; integer maths keeps equal sizes exact.
    const int x = static_cast<int>(static_cast<int64_t>(t.sourceU) * s.width() / in.width);
    const int y = static_cast<int>(static_cast<int64_t>(t.sourceV) * s.height() / in.height);
    return LoadPixel(&s.pixels()[(static_cast<size_t>(y) * s.width() + x) * 4]);
  }
}

// The per-texel loop. Everything it reads per texel is copied into locals first: the
// pixel stores are byte stores, which the compiler must assume may overwrite any memory
// it would otherwise re-read.
template <BrushKind Kind, Fill F>
void StrokeRuns(const StrokeInput& in, const TexelPoint* points, TexelDetail* details,
                std::span<const TexelMap::CellRun> runs, StrokeTally& tally) {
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
  // The current piece is kept in locals (the pixel stores may alias the tally).
  int piece = -1;
  int minU = 0, minV = 0, maxU = -1, maxV = -1;
  int64_t written = 0, newlyPainted = 0;

  for (const TexelMap::CellRun& run : runs)
    for (uint32_t i = run.begin; i != run.end; ++i) {
      const TexelPoint t = points[i];
      const float bx = m00 * t.x + m01 * t.y + m02 * t.z + m03;
      const float by = m10 * t.x + m11 * t.y + m12 * t.z + m13;
      const float bz = m20 * t.x + m21 * t.y + m22 * t.z + m23;
      float reach, du = 0, dv = 0;
      if constexpr (Kind == BrushKind::Sphere) {
        const float d2 = bx * bx + by * by + bz * bz;
        if (d2 > 1.0f) continue;
        reach = d2 <= innerSquared ? 1.0f : Smooth(std::min(1.0f, (1.0f - std::sqrt(d2)) * fadeScale));
      } else {
        if (std::fabs(bx) > 1.0f || std::fabs(by) > 1.0f || std::fabs(bz) > 1.0f) continue;
        const TexelDetail& d = details[i];
        if (d.nx * fx + d.ny * fy + d.nz * fz <= 0.0f) continue;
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
      uint8_t* p = pixels + (t.v * width + t.u) * 4;
      const uint32_t blended = Blend(TargetAt<F>(in, details[i], du, dv), LoadPixel(p), static_cast<uint32_t>(k));
      std::memcpy(p, &blended, 4);
      if (piece < 0 || t.u < minU - kPieceReach || t.u > maxU + kPieceReach || t.v < minV - kPieceReach ||
          t.v > maxV + kPieceReach) {
        if (piece >= 0) tally.pieces[piece] = {minU, minV, maxU, maxV};
        piece = PieceFor(tally, t.u, t.v);
        const TexelBounds& b = tally.pieces[piece];
        minU = b.minU, minV = b.minV, maxU = b.maxU, maxV = b.maxV;
      }
      minU = std::min<int>(minU, t.u);
      maxU = std::max<int>(maxU, t.u);
      minV = std::min<int>(minV, t.v);
      maxV = std::max<int>(maxV, t.v);
      ++written;
      if (strength >= kPaintedStrength && !(details[i].flags & (SurfaceTexel::kPainted | SurfaceTexel::kGutter))) {
        details[i].flags |= SurfaceTexel::kPainted;
        ++newlyPainted;
      }
    }
  if (piece >= 0) tally.pieces[piece] = {minU, minV, maxU, maxV};
  tally.written += written;
  tally.newlyPainted += newlyPainted;
}

template <BrushKind Kind>
void StrokeWithFill(const StrokeInput& in, TexelMap& map, std::span<const TexelMap::CellRun> runs,
                    StrokeTally& tally) {
  const TexelPoint* points = map.points().data();
  TexelDetail* details = map.details().data();
  if (in.brush.blend == PaintBlend::Reveal) {
    StrokeRuns<Kind, Fill::Reveal>(in, points, details, runs, tally);
  } else if (Kind == BrushKind::Decal && in.brush.texture) {
    StrokeRuns<Kind, Fill::Textured>(in, points, details, runs, tally);
  } else {
    StrokeRuns<Kind, Fill::Flat>(in, points, details, runs, tally);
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
  map_->FindCellRuns(local.boundsMin, local.boundsMax, runs_,
                     [&local](Vector3 lo, Vector3 hi) { return local.MayReach(lo, hi); });
  StrokeTally c;
  if (brush.kind == BrushKind::Sphere) {
    StrokeWithFill<BrushKind::Sphere>(in, *map_, runs_, c);
  } else {
    StrokeWithFill<BrushKind::Decal>(in, *map_, runs_, c);
  }
  if (c.written == 0) return result;
  TexelBounds all = c.pieces[0];
  for (int i = 1; i < c.pieceCount; ++i) {
    const TexelBounds& b = c.pieces[i];
    all = {std::min(all.minU, b.minU), std::min(all.minV, b.minV), std::max(all.maxU, b.maxU),
           std::max(all.maxV, b.maxV)};
  }
  result.dirty = all.rect();
  result.texelsWritten = c.written;
  result.newlyPainted = c.newlyPainted;
  painted_ += c.newlyPainted;
  for (int i = 0; i < c.pieceCount; ++i) texture_->MarkDirty(c.pieces[i].rect());
  return result;
}

float PaintCanvas::paintedFraction() const {
  const int64_t surface = map_->surfaceTexelCount();
  return surface > 0 ? static_cast<float>(static_cast<double>(painted_) / static_cast<double>(surface)) : 0.0f;
}

size_t PaintCanvas::memoryBytes() const { return texture_->pixels().capacity() + map_->memoryBytes(); }

}  // namespace packages
