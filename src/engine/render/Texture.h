// An RGBA8 image in CPU memory, drawn by the renderer and written by paint at run time.
//
// Assets load from data/textures/NAME.png, or are drawn from NAME.json (ProceduralTexture.h);
// they are shared and immutable. Paint owns a mutable copy:
//
//   auto canvas = std::make_shared<Texture>(Texture::Solid(Color::white(), 256, 256));
//   canvas->SetPixel(10, 20, Color::red());          // marks (10, 20) dirty
//   material.SetTexture("_BaseMap", canvas);
//
// Every change bumps version() and grows the dirty area: a short list of rectangles, so that
// changes far apart (paint on two UV islands) do not make one rectangle spanning both. The
// renderer uploads just those rectangles when it sees a new version, then takes them
// (TakeDirtyRects; TakeDirtyRect gives their bounds instead).
// Pixels are rows bottom to top (row 0 is v = 0, as GL samples them), 4 bytes per pixel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"

namespace engine {

/// A pixel rectangle: x, y of its lower-left corner, width and height (empty when w or h is 0).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

/// The changed rectangles of a texture: disjoint in what they upload (a change lands in
/// exactly one of them), at most kMax.
struct DirtyRects {
  static constexpr int kMax = 4;
  std::array<PixelRect, kMax> rects{};
  int count = 0;
  const PixelRect* begin() const { return rects.data(); }
  const PixelRect* end() const { return rects.data() + count; }
  bool empty() const { return count == 0; }
};

class Texture {
 public:
  Texture() = default;
  /// width × height pixels of one colour (sizes below 1 become 1).
  static Texture Solid(Color color, int width = 1, int height = 1);
  /// Decodes a PNG (or any format stb_image reads) into RGBA8, or says why it cannot (the
  /// error names no file: the caller knows how to name it).
  static Result<std::shared_ptr<Texture>> Load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  /// width × height × 4 bytes, rows bottom to top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Writable pixels; call MarkDirty for what was written.
  std::vector<uint8_t>& mutablePixels() { return pixels_; }

  Color GetPixel(int x, int y) const;
  /// Writes one pixel (ignored outside the image) and marks it dirty.
  void SetPixel(int x, int y, Color color);
  /// Records that a rectangle changed (clipped to the image) and bumps the version. It joins
  /// a dirty rectangle when their bounds cost no more pixels than the two apart; otherwise
  /// it starts a new one, and once there are DirtyRects::kMax it joins the one it grows least.
  void MarkDirty(PixelRect rect);

  /// Counts changes; starts at 0, changes with every MarkDirty.
  uint64_t version() const { return version_; }
  /// The union of the changes since the last TakeDirtyRect(s).
  PixelRect dirtyRect() const { return dirty_; }
  /// The changes since the last TakeDirtyRect(s), as rectangles.
  const DirtyRects& dirtyRects() const { return rects_; }
  /// Returns and forgets the dirty rectangles. For the renderer, which uploads them; const
  /// because the renderer only sees shared textures as const (the rectangles are
  /// bookkeeping, not content). WARNING: meant for one renderer; a second one would miss
  /// the changes.
  DirtyRects TakeDirtyRects() const;
  /// The same, as one rectangle: their bounds.
  PixelRect TakeDirtyRect() const;

 private:
  /// Puts a clipped, non-empty rectangle into the dirty list.
  void AddDirtyRect(PixelRect rect);

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  mutable PixelRect dirty_;
  mutable DirtyRects rects_;
};

}  // namespace engine
